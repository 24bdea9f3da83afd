// The built game on a damaged, read-only or full save folder. It starts, keeps a damaged file
// aside byte for byte, says so in one log line and plays on a fresh store; on a folder it cannot
// write it plays without touching the save; on a full disk it plays on and saves again once
// there is room.
#include "../engine_services/test_support.h"
#include "../support/game_process.h"
#include "../support/store_faults.h"
#include "AutoPlayer.h"
#include "Knobs.h"
#include "PlayedGame.h"
#include "StoreFile.h"
#include "engine/store.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <random>
#include <sqlite3.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;
using svc_test::LogCapture;
using svc_test::TempDir;

int countLines(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// One launch of the built game on `folder`: the script, then a dump; the dumps and what it said.
struct Launch {
    int status = -1;
    std::vector<json> dumps;
    std::string errors;
};

Launch launch(const std::string& folder, const std::string& script,
              const std::vector<std::string>& prefix = {}) {
    const test_support::GameRun run = test_support::runGame(
        {"--assets", rel::kShippedAssets, "--save-dir", folder}, script + "dump\n", 60s, prefix);
    return {run.status, run.dumps(), run.errors};
}

const std::string kNamed =
    "set userName 小明\nset charaAName 小红\nset charaBName 小蓝\nset storyId 3\nset charaId 3\n"
    "set needExp 200\nframes 30\n";

// A store the game wrote: a player with names, some chapters in, after some play.
std::string playedStoreBytes() {
    TempDir folder;
    EXPECT_EQ(launch(folder.path(), kNamed + "frames 600\nbackground\nforeground\n").status, 0);
    return rel::readBytes(folder / "tapstory.db");
}

struct Damage {
    const char* name;
    std::string (*make)(const std::string& good);
};

std::string noise(std::size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s)
        c = static_cast<char>(rng());
    return s;
}

const Damage kDamages[] = {
    {"cut to half a page", [](const std::string& good) { return good.substr(0, 2048); }},
    {"cut in its second page", [](const std::string& good) { return good.substr(0, 4096 + 1000); }},
    {"zeroed", [](const std::string& good) { return std::string(good.size(), '\0'); }},
    {"random bytes", [](const std::string& good) { return noise(good.size(), 1); }},
    {"random pages after a good header",
     [](const std::string& good) { return good.substr(0, 100) + noise(good.size() - 100, 2); }},
    {"its table's page overwritten",
     [](const std::string& good) { return good.substr(0, 4096) + noise(good.size() - 4096, 3); }},
    {"a text file", [](const std::string&) { return std::string("saved game\nname=小明\n"); }},
    {"empty (0 bytes)", [](const std::string&) { return std::string(); }},
};

TEST(DamagedStore, IsKeptAsideAndTheGameStartsAfreshAndSavesAgain) {
    const std::string good = playedStoreBytes();
    ASSERT_GE(good.size(), 8192u) << "a store of at least two pages";
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.name);
        TempDir folder;
        const std::string bad = d.make(good);
        rel::writeBytes(folder / "tapstory.db", bad);

        const Launch first = launch(folder.path(), "frames 120\nset userName 小绿\n");
        ASSERT_EQ(first.status, 0) << first.errors;
        ASSERT_EQ(first.dumps.size(), 1u);
        EXPECT_EQ(first.dumps[0]["scene"], "StoryScene") << "a fresh store: the story asks for the names";
        EXPECT_EQ(countLines(first.errors, "was damaged"), 1) << first.errors;
        const auto kept = rel::damagedCopies(folder.path());
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_TRUE(rel::readBytes(kept[0]) == bad) << "the damaged file is kept exactly as it was";

        const rel::StoreFileState fresh = rel::readStoreFile(folder.path());
        EXPECT_EQ(fresh.integrity, "ok");
        EXPECT_EQ(fresh.getString("SAVED_KEY_USER_NAME"), "小绿");
        const Launch second = launch(folder.path(), "frames 10\n");
        EXPECT_EQ(second.status, 0);
        EXPECT_EQ(countLines(second.errors, "damaged"), 0) << second.errors;
        EXPECT_EQ(second.dumps.at(0)["player"]["userName"], "小绿");
        EXPECT_EQ(rel::damagedCopies(folder.path()).size(), 1u);
    }
}

// The first page of the key index of the save in `folder` (0 when none is found).
int keyIndexPage(const std::string& file, int& pageSize) {
    sqlite3* db = nullptr;
    int page = 0;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master "
                               "WHERE type = 'index' AND tbl_name = 'store'",
                           -1, &st, nullptr);
        if (st && sqlite3_step(st) == SQLITE_ROW) {
            page = sqlite3_column_int(st, 0);
            pageSize = sqlite3_column_int(st, 1);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return page;
}

// Only the index is damaged: the file is set aside as any damaged save, and every value still
// reads into the new save, which the game loads as it would the old one.
TEST(DamagedStore, ADamagedIndexKeepsEveryValueThatStillReads) {
    TempDir folder, twin;
    ASSERT_EQ(launch(folder.path(), kNamed + "frames 600\nbackground\nforeground\n").status, 0);
    const std::string good = rel::readBytes(folder / "tapstory.db");
    rel::writeBytes(twin / "tapstory.db", good);
    const std::size_t values = rel::readStoreFile(folder.path()).values.size();
    int pageSize = 0;
    const int page = keyIndexPage(folder / "tapstory.db", pageSize);
    ASSERT_GT(page, 1);
    std::string bytes = good;
    ASSERT_GE(bytes.size(), std::size_t(page) * pageSize);
    bytes.replace(std::size_t(page - 1) * pageSize + 8, pageSize - 8, noise(pageSize - 8, 9));
    rel::writeBytes(folder / "tapstory.db", bytes);

    const Launch l = launch(folder.path(), "frames 400\n");
    ASSERT_EQ(l.status, 0) << l.errors;
    EXPECT_EQ(countLines(l.errors, "was damaged"), 1) << l.errors;
    EXPECT_EQ(countLines(l.errors, fmt::format("the {} values that still read", values)), 1) << l.errors;
    const auto kept = rel::damagedCopies(folder.path());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(rel::readBytes(kept[0]) == bytes) << "the damaged file is kept exactly as it was";
    const json& d = l.dumps.at(0);
    EXPECT_EQ(d["scene"], "MainScene") << "the player goes on where they were";
    EXPECT_EQ(d["player"]["userName"], "小明");
    ASSERT_TRUE(d["popup"].is_object()) << "the player is told";
    const std::string message = d["popup"]["message"];
    EXPECT_NE(message.find(fs::path(kept[0]).filename().string()), std::string::npos) << message;
    EXPECT_NE(message.find(fmt::format("{} 项", values)), std::string::npos) << message;

    // The same launch on the undamaged save ends with the very same values.
    const Launch same = launch(twin.path(), "frames 400\n");
    ASSERT_EQ(same.status, 0) << same.errors;
    EXPECT_TRUE(same.dumps.at(0)["popup"].is_null());
    const rel::StoreFileState recovered = rel::readStoreFile(folder.path()), undamaged = rel::readStoreFile(twin.path());
    EXPECT_EQ(recovered.integrity, "ok");
    EXPECT_EQ(recovered.values, undamaged.values);
}

TEST(DamagedStore, AJournalOfNoiseIsIgnoredAndTheSaveOpens) {
    TempDir folder;
    ASSERT_EQ(launch(folder.path(), kNamed).status, 0);
    const std::string db = rel::readBytes(folder / "tapstory.db");
    // A journal that is not one: SQLite ignores a journal whose header is wrong, so the file
    // itself is what the game sees; it must open as it is.
    rel::writeBytes(folder / "tapstory.db-wal", noise(10000, 4));
    const Launch l = launch(folder.path(), "frames 10\n");
    ASSERT_EQ(l.status, 0) << l.errors;
    EXPECT_EQ(l.dumps.at(0)["player"]["userName"], "小明");
    EXPECT_EQ(rel::readStoreFile(folder.path()).integrity, "ok");
}

// The setpriv command that runs a program as nobody, or nothing when this user cannot switch
// (not root, no setpriv, or a container that refuses the switch).
std::vector<std::string> asNobody() {
    if (geteuid() != 0) return {};
    for (const char* p : {"/usr/bin/setpriv", "/bin/setpriv"}) {
        std::vector<std::string> prefix = {p, "--reuid=65534", "--regid=65534", "--clear-groups"};
        TempDir logs;
        std::vector<std::string> probe(prefix.begin() + 1, prefix.end());
        probe.push_back("/bin/true");
        test_support::GameProcess switched(probe, logs / "stderr", p);
        if (switched.started() && switched.wait() == 0) return prefix;
    }
    return {};
}

// A save of a named player that the game then runs on as a user who may not write it: nobody
// when the tests run as root (root writes anywhere), else this user.
class ReadOnlySave : public ::testing::Test {
protected:
    void SetUp() override {
        prefix_ = asNobody();
        if (geteuid() == 0 && prefix_.empty())
            GTEST_SKIP() << "running as root and cannot switch to nobody (setpriv): root writes anywhere";
        ASSERT_EQ(launch(folder_, kNamed).status, 0);
        before_ = rel::readBytes(file_);
        fs::permissions(base_.path(), fs::perms(0755)); // the user switched to must reach the folder
    }
    Launch playWithoutRights() {
        return launch(folder_, "frames 300\nset userName 小绿\nbackground\nforeground\nframes 60\n", prefix_);
    }
    void expectUntouched() {
        EXPECT_TRUE(rel::readBytes(file_) == before_) << "the save is left as it was";
        EXPECT_EQ(rel::damagedCopies(folder_).size(), 0u) << "a save that cannot be written is not damaged";
    }

    std::vector<std::string> prefix_;
    TempDir base_;
    std::string folder_ = base_ / "save", file_ = folder_ + "/tapstory.db", before_;
};

TEST_F(ReadOnlySave, AFolderItCannotWriteIsLoadedPlayedOnInMemoryAndLeftAlone) {
    fs::permissions(file_, fs::perms(0444));
    fs::permissions(folder_, fs::perms(0555));
    const Launch l = playWithoutRights();
    EXPECT_EQ(l.status, 0) << l.errors;
    ASSERT_EQ(l.dumps.size(), 1u) << l.errors;
    EXPECT_EQ(l.dumps[0]["scene"], "MainScene") << "the progress is loaded, not a fresh game";
    EXPECT_EQ(l.dumps[0]["player"]["userName"], "小绿") << "and the game plays on with it in memory";
    EXPECT_EQ(countLines(l.errors, "progress is not saved"), 1) << "the log says once why nothing is saved:\n"
                                                                << l.errors;
    expectUntouched();

    fs::permissions(folder_, fs::perms(0755));
    fs::permissions(file_, fs::perms(0644));
    EXPECT_EQ(launch(folder_, "frames 10\n").dumps.at(0)["player"]["userName"], "小明")
        << "the progress is still there";
}

TEST_F(ReadOnlySave, AFileItCannotWriteInAFolderItCanIsLoadedAndLeftAlone) {
    fs::permissions(folder_, fs::perms(0777));
    fs::permissions(file_, fs::perms(0444));
    const Launch l = playWithoutRights();
    EXPECT_EQ(l.status, 0) << l.errors;
    ASSERT_EQ(l.dumps.size(), 1u) << l.errors;
    EXPECT_EQ(l.dumps[0]["scene"], "MainScene") << "the progress is loaded";
    EXPECT_EQ(l.dumps[0]["player"]["userName"], "小绿") << "and the game plays on with it in memory";
    EXPECT_EQ(countLines(l.errors, "progress is not saved"), 1) << "said once, up front:\n" << l.errors;
    EXPECT_EQ(countLines(l.errors, "could not save"), 0) << "no write is even tried:\n" << l.errors;
    expectUntouched();
}

// Every value the game last showed in its store is in the file.
void expectSavedAsShown(const rel::StoreFileState& saved, const json& dump) {
    EXPECT_EQ(saved.integrity, "ok");
    for (const auto& [key, value] : dump["store"].items()) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(saved.has(key)) << "every value of the session reached the file";
        std::visit([&](const auto& v) { EXPECT_EQ(json(v), value); }, saved.values.at(key));
    }
}

// A full disk in the middle of play, as the store's lowest file layer meets it.
TEST(FullDisk, WritesFailingMidPlayKeepTheGameGoingAndAllIsSavedOnceThereIsRoom) {
    for (const eng::StoreFault fault : {eng::StoreFault::DiskFull, eng::StoreFault::IoError}) {
        SCOPED_TRACE(fault == eng::StoreFault::DiskFull ? "disk full" : "I/O error");
        TempDir save;
        json last;
        {
            rel::PlayedGame game({TAPSTORY_ASSETS, save.path(), 3, 1767225600.0});
            ASSERT_TRUE(
                game.play({"set userName 小明", "set charaAName 小红", "set charaBName 小蓝", "frames 30"}));
            LogCapture log;
            eng::failStoreWrites(1 << 30, fault);
            rel::AutoPlayer player(3, {.hostileNames = false});
            for (int step = 0; step < 150; ++step)
                ASSERT_TRUE(game.play(player.nextStep(game.dump())));
            ASSERT_TRUE(game.play({"set userName 满了", "frames 10"}));
            EXPECT_EQ(log.count("could not save"), 1) << "one line for the whole streak";
            EXPECT_EQ(rel::readStoreFile(save.path()).getString("SAVED_KEY_USER_NAME"), "小明")
                << "nothing got through";

            eng::failStoreWrites(0);
            ASSERT_TRUE(game.play({"background", "foreground", "frames 10"}));
            EXPECT_EQ(log.count("works again"), 1);
            last = game.dump();
        }
        const rel::StoreFileState saved = rel::readStoreFile(save.path());
        EXPECT_EQ(saved.getString("SAVED_KEY_USER_NAME"), "满了");
        expectSavedAsShown(saved, last);
    }
}

// A real full disk: a small memory file system, filled up while the game runs and before it
// starts. Needs the right to mount; skipped (with the reason) where the machine does not allow it.
class SmallDisk : public ::testing::Test {
protected:
    void SetUp() override {
        mountPoint_ = base_ / "disk";
        fs::create_directories(mountPoint_);
        if (mount("tapstory-test", mountPoint_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=512k") != 0)
            GTEST_SKIP() << "cannot mount a small file system here (" << std::strerror(errno)
                         << "); FullDisk covers the full disk with failing writes instead";
        mounted_ = true;
        save_ = mountPoint_ + "/save";
    }
    void TearDown() override {
        if (mounted_) umount2(mountPoint_.c_str(), MNT_DETACH);
    }
    // Fills what room is left with one file.
    void fill() {
        std::ofstream filler(mountPoint_ + "/filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), block.size()) && filler.flush()) {
        }
    }
    void makeRoom() { fs::remove(mountPoint_ + "/filler"); }
    // The built game on the small disk's save folder, playing what it is sent.
    test_support::GameProcess& startGame() {
        game_ = std::make_unique<test_support::GameProcess>(
            std::vector<std::string>{"--headless", "--script", "-", "--assets", rel::kShippedAssets,
                                     "--save-dir", save_},
            logs_ / "stderr");
        return *game_;
    }

    TempDir base_;
    std::string mountPoint_, save_;
    bool mounted_ = false;
    TempDir logs_;
    std::unique_ptr<test_support::GameProcess> game_;
};

TEST_F(SmallDisk, FilledWhileTheGameRunsItPlaysOnAndSavesOnceThereIsRoom) {
    test_support::GameProcess& game = startGame();
    game.send(kNamed + "dump\n");
    ASSERT_TRUE(game.readLine(30s));
    fill();
    rel::AutoPlayer player(5, {.hostileNames = false});
    json dump = json::parse(game.send("frames 1\ndump\n") ? game.readLine(30s).value_or("null") : "null");
    for (int step = 0; step < 300 && dump.is_object(); ++step) {
        std::string script;
        for (const auto& l : player.nextStep(dump))
            script += l + "\n";
        game.send(script + "dump\n");
        dump = json::parse(game.readLine(30s).value_or("null"));
    }
    ASSERT_TRUE(dump.is_object()) << game.errors();
    makeRoom();
    game.send("background\nforeground\nframes 10\ndump\nquit\n");
    const json last = json::parse(game.readLine(30s).value_or("null"));
    EXPECT_EQ(game.wait(), 0) << game.errors();
    EXPECT_EQ(countLines(game.errors(), "could not save"), 1) << game.errors();
    expectSavedAsShown(rel::readStoreFile(save_), last);
}

TEST_F(SmallDisk, FullBeforeTheGameStartsItLoadsThePlayerAndSavesOnceThereIsRoom) {
    ASSERT_EQ(launch(save_, kNamed).status, 0);
    fill();
    test_support::GameProcess& game = startGame();
    game.send("frames 60\ndump\n");
    const json first = json::parse(game.readLine(30s).value_or("null"));
    ASSERT_TRUE(first.is_object()) << game.errors();
    EXPECT_EQ(first["player"]["userName"], "小明") << "the saved progress is what the game shows";
    EXPECT_EQ(first["scene"], "MainScene");
    game.send("set userName 满了\nframes 10\n");
    makeRoom();
    game.send("background\nforeground\nframes 10\nquit\n");
    EXPECT_EQ(game.wait(), 0) << game.errors();
    const rel::StoreFileState saved = rel::readStoreFile(save_);
    EXPECT_EQ(saved.integrity, "ok");
    EXPECT_EQ(saved.getString("SAVED_KEY_USER_NAME"), "满了") << "what was played on a full disk is saved:\n"
                                                              << game.errors();
}

TEST_F(SmallDisk, AFirstStartOnAFullDiskIsSavedOnceThereIsRoom) {
    fs::create_directories(save_);
    fill();
    test_support::GameProcess& game = startGame();
    game.send(kNamed + "frames 60\n");
    makeRoom();
    game.send("background\nforeground\nframes 10\nquit\n");
    EXPECT_EQ(game.wait(), 0) << game.errors();
    const rel::StoreFileState saved = rel::readStoreFile(save_);
    EXPECT_EQ(saved.integrity, "ok") << saved.error;
    EXPECT_EQ(saved.getString("SAVED_KEY_USER_NAME"), "小明") << "the new save is made once there is room:\n"
                                                            << game.errors();
    EXPECT_TRUE(saved.getBool("SAVED_KEY_INITIALIZED"));
}

} // namespace
