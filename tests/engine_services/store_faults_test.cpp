// The store under real faults: damaged files, folders it cannot write, a process killed in the
// middle of a save, and a disk that fills up and frees again.
#include "../support/store_faults.h"
#include "engine/store.h"

#include "test_support.h"

#include <csignal>
#include <functional>
#include <filesystem>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using svc_test::LogCapture;
using svc_test::TempDir;

// Binary mode keeps the bytes unchanged for exact comparison. A file that cannot be opened gives
// an empty string, not an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The size test must come first: for a string shorter than the tail the subtraction would wrap
// round and compare would throw.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The damaged store files set aside in `dir` (their journals not counted).
std::vector<std::string> damagedCopies(const TempDir& dir) {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        std::string name = e.path().filename().string();
        // rfind with position 0 can match at the start only, so this is a prefix test. The
        // iterator gives no fixed order, which is why callers expect at most one copy.
        if (name.rfind("store.db.damaged-", 0) == 0 && !endsWith(name, "-wal") && !endsWith(name, "-shm"))
            found.push_back(e.path().string());
    }
    return found;
}

// A real store file of several pages, cut short.
std::string truncatedStore() {
    // 300 values of 200 bytes are 60,000 bytes of text, well over the 16,384 checked below, so the
    // half that is returned is still longer than 8,192 bytes.
    TempDir scratch;
    {
        auto s = eng::openStore(scratch.path());
        // Declared after the store and so destroyed before it: the group ends while the store is
        // still open, and both are gone before the file is read.
        eng::StoreGroup g(*s);
        for (int i = 0; i < 300; ++i) s->setString("line." + std::to_string(i), std::string(200, char('a' + i % 26)));
    }
    std::string bytes = readFile(scratch / "store.db");
    EXPECT_GT(bytes.size(), 16384u);
    return bytes.substr(0, bytes.size() / 2);
}

std::string randomBytes(size_t n) {
    // The fixed seed gives the same bytes on each run, so a failure can be repeated. Each call
    // starts the sequence again: the 1,000 bytes of journal equal the first 1,000 of the
    // 4,096-byte file.
    std::mt19937 rng(7);
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(rng());
    return s;
}

// Each case plants a damaged store.db, opens it, and expects one log line, an untouched copy set
// aside and a store that works. A second opening must then find the new value and set nothing more
// aside. A file of no bytes counts as damaged too.
TEST(StoreFaults, DamagedFileIsKeptAsideAndAFreshStoreWorks) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string wal;
    } cases[] = {
        {"random bytes", randomBytes(4096), randomBytes(1000)},
        {"zeroed", std::string(8192, '\0'), ""},
        {"truncated", truncatedStore(), ""},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write("store.db", c.bytes);
        if (!c.wal.empty()) dir.write("store.db-wal", c.wal);
        LogCapture log;
        {
            auto store = eng::openStore(dir.path());
            EXPECT_EQ(store->location(), dir / "store.db");
            EXPECT_EQ(log.all().size(), 1u);
            EXPECT_EQ(log.count("damaged"), 1);
            // A missing key reads as 0, so nothing of the damaged file has leaked into the fresh
            // store.
            EXPECT_EQ(store->getInt("level"), 0);
            const eng::StoreOpening said = store->opening();
            EXPECT_EQ(said.outcome, eng::StoreOpening::Outcome::Damaged);
            // at(0) throws when no copy was made, so the test fails cleanly where [0] would be
            // undefined.
            EXPECT_EQ(said.keptAs, damagedCopies(dir).at(0)) << "the player can be told where it was kept";
            store->setInt("level", 3);
        }
        auto kept = damagedCopies(dir);
        // Must stop the test here, since kept[0] is read next.
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(readFile(kept[0]), c.bytes) << "the damaged file is kept as it was";
        if (!c.wal.empty()) {
            // The journal has to move along under the copy's new name plus "-wal", so that the
            // pair stays together.
            ASSERT_TRUE(fs::exists(kept[0] + "-wal"));
            EXPECT_EQ(readFile(kept[0] + "-wal"), c.wal);
        }
        // Drops the line about the damage, so that the check below judges the second opening
        // alone.
        log.clear();
        auto reopened = eng::openStore(dir.path());
        EXPECT_EQ(reopened->getInt("level"), 3);
        EXPECT_EQ(damagedCopies(dir).size(), 1u);
        EXPECT_TRUE(log.all().empty());
    }
}

TEST(StoreFaults, FolderThatCannotBeWrittenGivesAMemoryStore) {
    TempDir dir;
    dir.write("plain-file", "x");
    // A folder that bears the store's own file name, so the file can be neither opened nor made
    // there.
    fs::create_directories(dir / "taken/store.db");
    struct Case {
        const char* name;
        std::string folder;
    } cases[] = {
        {"folder under a file", dir / "plain-file/save"},
        {"store name taken by a folder", dir / "taken"},
        {"no folder", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        auto store = eng::openStore(c.folder);
        EXPECT_EQ(store->location(), "memory");
        EXPECT_EQ(log.all().size(), 1u);
        EXPECT_EQ(log.count("in memory"), 1);
        store->setInt("coins", 9);
        EXPECT_EQ(store->getInt("coins"), 9);
    }
}

// Read and execute let the owner list and enter the folder but create nothing in it. The folder
// stays empty, so TempDir can still remove it from its writable parent.
TEST(StoreFaults, ReadOnlyFolderGivesAMemoryStore) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    TempDir dir;
    fs::create_directories(dir / "ro");
    fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    LogCapture log;
    auto store = eng::openStore(dir / "ro");
    EXPECT_EQ(store->location(), "memory");
    EXPECT_EQ(log.count("in memory"), 1);
}

// The child saves one value, then stops inside a group; the parent kills it there and reopens.
TEST(StoreFaults, GroupIsAllOrNothingWhenTheProcessIsKilled) {
    // GroupOpen stops before commitGroup is called. CommitHalfWritten stops at the sixth file
    // write inside it, when part of the group may already be in the file.
    enum class KillPoint { GroupOpen, CommitHalfWritten };
    for (KillPoint point : {KillPoint::GroupOpen, KillPoint::CommitHalfWritten}) {
        SCOPED_TRACE(point == KillPoint::GroupOpen ? "group open" : "commit half written");
        TempDir dir;
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child must never leave this block. Returning would run its copy of TempDir's
        // destructor, which deletes the folder the parent is about to check, so each way out is
        // _exit or an endless wait.
        if (child == 0) {
            close(pipeFds[0]);
            const int ready = pipeFds[1];
            auto signalAndWait = [ready] {
                char c = 'k';
                // One byte tells the parent that the kill point is reached. After it the child
                // only sleeps, so no destructor or later write can tidy up the state under test.
                if (write(ready, &c, 1) != 1) _exit(3);
                for (;;) pause();
            };
            auto store = eng::openStore(dir.path());
            // Saved outside the group, so it must survive the kill at either point.
            store->setInt("before", 7);
            store->beginGroup();
            // 40 values of 1,000 bytes make the commit large enough to need several file writes.
            // With fewer than six the hook would not stop the child, and the parent's read would
            // fail.
            for (int i = 0; i < 40; ++i) store->setString("group." + std::to_string(i), std::string(1000, 'g'));
            if (point == KillPoint::GroupOpen) signalAndWait();
            int writes = 0;
            // Set once the group is filled, so that the count starts with the writes of the
            // commit.
            eng::setStoreWriteHook([&] {
                if (++writes == 6) signalAndWait();
            });
            store->commitGroup();
            _exit(2); // not reached: the parent kills us inside the commit
        }
        // With its own copy of the write end open, the parent would wait forever in read if the
        // child died silently. Once it is closed, read returns 0 and the assertion fails.
        close(pipeFds[1]);
        char c = 0;
        ASSERT_EQ(read(pipeFds[0], &c, 1), 1) << "the child did not reach the kill point";
        close(pipeFds[0]);
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Proves that the child died by the signal and did not leave through one of its _exit
        // calls.
        ASSERT_TRUE(WIFSIGNALED(status));

        LogCapture log;
        auto store = eng::openStore(dir.path());
        EXPECT_EQ(store->location(), dir / "store.db");
        // What the killed process left behind is recovered silently and is not taken for damage.
        EXPECT_TRUE(log.all().empty());
        EXPECT_EQ(store->getInt("before"), 7);
        for (int i = 0; i < 40; ++i) EXPECT_FALSE(store->has("group." + std::to_string(i))) << i;
    }
}

// One value is saved, then writes fail while four more are set, two of them in a group. These must
// stay readable, and the first action after the disk recovers must save them all, whichever of the
// three kinds it is.
TEST(StoreFaults, FailedWritesAreKeptAndSavedOnceTheDiskWorksAgain) {
    enum class Resume { ChangedWrite, UnchangedWrite, GroupCommit };
    struct Case {
        const char* name;
        eng::StoreFault fault;
        Resume resume;
    } cases[] = {
        {"disk full, then a new value", eng::StoreFault::DiskFull, Resume::ChangedWrite},
        {"I/O error, then an unchanged value", eng::StoreFault::IoError, Resume::UnchangedWrite},
        {"disk full, then a group", eng::StoreFault::DiskFull, Resume::GroupCommit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        LogCapture log;
        {
            auto store = eng::openStore(dir.path());
            store->setInt("a", 1);
            // Far more failures than the test can use up, so the fault lasts until
            // failStoreWrites(0).
            eng::failStoreWrites(1000000, c.fault);
            store->setInt("b", 2);
            store->setString("c", "three");
            {
                // The group ends at the closing brace, while writes still fail. It belongs to the
                // same streak and must add no second log line.
                eng::StoreGroup g(*store);
                store->setBool("d", true);
                store->setDouble("e", 0.5);
            }
            EXPECT_EQ(store->getInt("b"), 2) << "the value changes even when it cannot be saved";
            EXPECT_EQ(log.count("could not save"), 1) << "one line per failure streak";
            // A second store on the same folder shows what is in the file, not what the first one
            // holds in memory.
            EXPECT_EQ(eng::openStore(dir.path())->has("b"), false);
            eng::failStoreWrites(0);
            switch (c.resume) {
            case Resume::ChangedWrite: store->setInt("f", 6); break;
            // Setting the same value normally writes nothing, but with unsaved values waiting it
            // must still try the disk again.
            case Resume::UnchangedWrite: store->setInt("b", 2); break;
            // Even an empty group must save what is waiting when it commits.
            case Resume::GroupCommit: store->beginGroup(); store->commitGroup(); break;
            }
            EXPECT_EQ(log.count("works again"), 1);
            // Checked while the first store is still open, so the saving cannot be the work of its
            // destructor.
            EXPECT_EQ(eng::openStore(dir.path())->getString("c"), "three") << "saved before the store closes";
        }
        auto store = eng::openStore(dir.path());
        EXPECT_EQ(store->getInt("a"), 1);
        EXPECT_EQ(store->getInt("b"), 2);
        EXPECT_EQ(store->getString("c"), "three");
        EXPECT_TRUE(store->getBool("d"));
        EXPECT_EQ(store->getDouble("e"), 0.5);
    }
}

// A first start on a full disk: the file is made, but its table only once there is room.
// A first start killed at any file write while the new save is being made leaves no save or a
// whole one: the next start finds a working store, nothing set aside, nothing to say.
TEST(StoreFaults, AFirstStartKilledWhileTheSaveIsMadeLeavesNoDamagedFile) {
    int killedAt = 0;
    // Each round starts in a new folder and kills the child one file write later, until a child
    // finishes opening the store and sends 'd'. If the opening took 5 writes, rounds 1 to 5 would
    // be killed and round 6 would end the loop with killedAt at 5.
    for (int killAt = 1;; ++killAt) {
        SCOPED_TRACE("killed before file write " + std::to_string(killAt));
        ASSERT_LT(killAt, 200) << "making a new store never ended";
        TempDir dir;
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            const int ready = pipeFds[1];
            int writes = 0;
            // Set before openStore, because the writes that make the file are the ones under test.
            eng::setStoreWriteHook([&] {
                if (++writes < killAt) return;
                char c = 'k';
                if (write(ready, &c, 1) != 1) _exit(3);
                for (;;) pause();
            });
            auto store = eng::openStore(dir.path());
            char c = 'd'; // made without reaching the kill point
            // _exit skips the store's destructor, so the child adds no writes of its own by
            // closing the store.
            _exit(write(ready, &c, 1) == 1 ? 0 : 3);
        }
        close(pipeFds[1]);
        char c = 0;
        ASSERT_EQ(read(pipeFds[0], &c, 1), 1);
        close(pipeFds[0]);
        // A child that sent 'd' ends by itself and must not be signalled.
        if (c == 'k') kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (c == 'k') {
            ASSERT_TRUE(WIFSIGNALED(status));
        }

        LogCapture log;
        {
            auto store = eng::openStore(dir.path());
            EXPECT_EQ(store->location(), dir / "store.db");
            EXPECT_EQ(store->opening().outcome, eng::StoreOpening::Outcome::Normal);
            EXPECT_TRUE(log.all().empty()) << log.all().front();
            store->setInt("level", 4);
        }
        EXPECT_EQ(damagedCopies(dir), std::vector<std::string>{});
        EXPECT_EQ(eng::openStore(dir.path())->getInt("level"), 4);
        // Looked at again because the opening on the line above could itself have set a file
        // aside.
        EXPECT_EQ(damagedCopies(dir), std::vector<std::string>{});
        // Comes after the checks, so that the round without a kill is verified like the others.
        if (c == 'd') break;
        killedAt = killAt;
    }
    // Guards against an empty pass: if the hook were never called, the first child would send 'd'
    // and killedAt would still be 0.
    EXPECT_GE(killedAt, 2) << "the kill points reached no write of the new store";
}

TEST(StoreFaults, ANewStoreOnAFullDiskIsMadeOnceThereIsRoom) {
    TempDir dir;
    LogCapture log;
    {
        // Turned on before the store is opened, so that making the table is already refused. The
        // store must still keep its place on disk and hold the values until there is room.
        eng::failStoreWrites(1 << 30);
        auto store = eng::openStore(dir.path());
        EXPECT_EQ(store->location(), dir / "store.db") << "not a memory store for the whole session";
        EXPECT_EQ(store->opening().outcome, eng::StoreOpening::Outcome::Normal);
        store->setString("name", "小明");
        {
            eng::StoreGroup g(*store);
            store->setInt("level", 2);
            store->setDouble("clock", 12.5);
        }
        EXPECT_EQ(log.count("could not make the table"), 1);
        EXPECT_EQ(log.all().size(), 1u) << "one line for the streak";
        eng::failStoreWrites(0);
        // This one write must make the table and save everything waiting: name and clock, which
        // are not set again, and level as 3 in place of the 2 from the group.
        store->setInt("level", 3);
        EXPECT_EQ(log.count("works again"), 1);
    }
    log.clear();
    auto reopened = eng::openStore(dir.path());
    EXPECT_TRUE(log.all().empty());
    EXPECT_EQ(reopened->getString("name"), "小明") << "what was set before there was room is saved too";
    EXPECT_EQ(reopened->getInt("level"), 3);
    EXPECT_EQ(reopened->getDouble("clock"), 12.5);
}

// A session on a disk that never had room leaves no empty file to be taken for a damaged save.
TEST(StoreFaults, ANewStoreThatNeverHadRoomLeavesNoFileBehind) {
    TempDir dir;
    {
        eng::failStoreWrites(1 << 30);
        auto store = eng::openStore(dir.path());
        store->setInt("level", 2);
    }
    // Follows the scope, so that the store also closes while writes fail. The fault is not tied to
    // one store and would otherwise reach the openings below.
    eng::failStoreWrites(0);
    EXPECT_FALSE(fs::exists(dir / "store.db"));
    LogCapture log;
    auto store = eng::openStore(dir.path());
    EXPECT_EQ(log.count("damaged"), 0);
    EXPECT_EQ(store->opening().outcome, eng::StoreOpening::Outcome::Normal);
}

// Runs `body` in a child process as nobody (root writes anywhere, so permissions bind only
// another user); returns what the child said went wrong, empty when nothing did.
std::string asNobody(const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        // Stays as the result if the switch of user fails, so the test reports that and does not
        // run the body as root.
        std::string out = "cannot become nobody";
        // The group has to change first: once the process has given up root it may no longer do
        // so. A process that is not root runs the body as it is, since permissions bind it
        // already.
        if (geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0)) out = body();
        if (write(fds[1], out.data(), out.size()) < 0) _exit(2);
        _exit(0);
    }
    // Otherwise the read loop below would never see the end of the pipe.
    close(fds[1]);
    std::string said;
    char buf[512];
    // The pipe is emptied before waitpid, as a child with a message larger than the pipe holds
    // would block in write and never exit.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        said.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A child that crashed without a word still gives a text that is not empty, so it cannot pass
    // for success.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) said += " (the child did not end well)";
    return said;
}

// A save that cannot be written is loaded and played on in memory; the file stays as it was.
TEST(StoreFaults, ASaveThatCannotBeWrittenLoadsAndPlaysOnInMemory) {
    struct Case {
        const char* name;
        fs::perms folder, file;
        const char* why;
    } cases[] = {
        {"read-only folder and file", fs::perms(0555), fs::perms(0444), "folder"},
        {"read-only file in a writable folder", fs::perms(0777), fs::perms(0444), "file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // mkdtemp makes the folder for its owner alone. Without this, nobody could not even reach
        // the save inside it.
        fs::permissions(dir.path(), fs::perms(0755));
        const std::string folder = dir / "save";
        {
            auto store = eng::openStore(folder);
            store->setString("name", "小明");
            store->setInt("level", 4);
        }
        const std::string before = readFile(folder + "/store.db");
        fs::permissions(folder + "/store.db", c.file);
        fs::permissions(folder, c.folder);
        // Failures come back as text because a failed EXPECT in the child would be recorded in the
        // child's memory and lost to the parent.
        const std::string failed = asNobody([&]() -> std::string {
            LogCapture log;
            auto store = eng::openStore(folder);
            if (store->getString("name") != "小明" || store->getInt("level") != 4) return "the save did not load";
            const eng::StoreOpening said = store->opening();
            if (said.outcome != eng::StoreOpening::Outcome::ReadOnly) return "not said to be read-only";
            // The reason must tell the two cases apart: it names the folder when that is read-only
            // and the file when only the file is.
            if (said.reason.find(c.why) == std::string::npos) return "the reason names no " + std::string(c.why) + ": " + said.reason;
            if (log.count("progress is not saved") != 1 || log.all().size() != 1) return "not one log line";
            store->setInt("level", 5);
            if (store->getInt("level") != 5) return "play does not go on in memory";
            return "";
        });
        EXPECT_EQ(failed, "");
        // TempDir restores permissions on its top folder only, so this one must be writable again
        // for its contents to be removed.
        fs::permissions(folder, fs::perms(0755));
        EXPECT_TRUE(readFile(folder + "/store.db") == before) << "the save is left as it was";
    }
}

} // namespace
