// Crash safety of the save: the game is played at random through its script runner and killed
// with SIGKILL, again and again on the same save folder: the built game after a random delay,
// and the game in a child process inside one of its saves (a first run of the same play on a
// copy of the save finds the file writes of each step; the kill comes between two writes of a
// step that saves progress). After every kill the store must pass SQLite's integrity check, hold
// no damaged copy, and hold a state the game really had: the character and the chapter move
// together, the experience target belongs to the character, the item bonuses match the flags
// that grant them once, stamina is no more than was granted, and progress never goes back nor
// jumps by more than one step. Every relaunch must open and load what the store holds.
#include "../engine_services/test_support.h"
#include "../support/game_process.h"
#include "../support/store_faults.h"
#include "AutoPlayer.h"
#include "Knobs.h"
#include "PlayedGame.h"
#include "StoreFile.h"
#include "data/CSVLoader.h"
#include "engine/label.h"
#include "engine/store.h"

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using rel::StoreFileState;

constexpr int kEnemyTargetColumn = 7;
constexpr double kStartClock = 1767225600.0;

// What the game is known to have had, from the store files and every dump so far.
struct Known {
    int storyId = 0, clearTimes = 0;
    int charaId = 0, exp = 0; // the experience gathered at that character
    bool named = false;       // all three names stored
    bool gameClear = false, reviewed = false;
    int peakStamina = 5;
    std::set<std::string> names{""}; // every name the game showed or the player typed
    double clock = kStartClock;

    void learn(const json& dump) {
        const json& p = dump["player"];
        storyId = p.value("storyId", storyId);
        clearTimes = p.value("clearTimes", clearTimes);
        charaId = p.value("charaId", charaId);
        exp = p.value("exp", exp);
        gameClear = p.value("gameClear", gameClear);
        reviewed = dump["store"].value("SAVED_KEY_REVIEWD", reviewed);
        peakStamina = std::max(peakStamina, p.value("stamina", 0));
        for (const char* n : {"userName", "charaAName", "charaBName"})
            names.insert(p.value(n, ""));
        if (dump["popup"].is_object() && dump["popup"]["edit"].is_object())
            names.insert(dump["popup"]["edit"].value("text", ""));
        clock = dump.value("time", clock);
    }
    // A name the player types can be confirmed in the same step, before any dump shows it: what
    // the box would hold (its own text and the typed one, without control characters, at most
    // eight letters).
    void learnTyped(const std::string& line, const json& dump) {
        std::string typed;
        for (std::string_view command : {"text ", "type "})
            if (line.starts_with(command)) typed = line.substr(command.size());
        if (typed.empty()) return;
        std::string box;
        if (dump["popup"].is_object() && dump["popup"]["edit"].is_object())
            box = dump["popup"]["edit"].value("text", "");
        for (const std::string& text : {typed, box + typed}) {
            std::u32string letters = eng::utf8ToCodepoints(text);
            std::erase_if(letters, [](char32_t c) { return c < 0x20 || c == 0x7F; });
            if (letters.size() > 8) letters.resize(8);
            names.insert(eng::codepointsToUtf8(letters));
        }
    }
    void learn(const StoreFileState& s) {
        storyId = s.getInt("SAVED_KEY_STORY_ID");
        clearTimes = s.getInt("SAVED_KEY_CLEAR_TIMES");
        charaId = s.getInt("SAVED_KEY_CHARA_ID");
        exp = s.getInt("SAVED_KEY_EXP");
        named = !s.getString("SAVED_KEY_USER_NAME").empty() && !s.getString("SAVED_KEY_CHARA_A_NAME").empty() &&
                !s.getString("SAVED_KEY_CHARA_B_NAME").empty();
        gameClear = s.getBool("SAVED_KEY_GAME_CLEAR");
        reviewed = s.getBool("SAVED_KEY_REVIEWD");
        peakStamina = std::max(peakStamina, s.getInt("SAVED_KEY_STAMINA"));
    }
};

std::vector<int> enemyTargets() {
    std::vector<int> out;
    for (const CsvRow& row : CSVLoader::parse(rel::readBytes(rel::kShippedAssets + "/Csv/enemy.csv")))
        out.push_back(CSVLoader::cellInt(row, kEnemyTargetColumn));
    return out;
}

// Every way in which `s`, found after a kill, is not a state the game had; empty when it is one.
std::vector<std::string> tornSaves(const StoreFileState& s, const Known& before) {
    std::vector<std::string> bad;
    auto expect = [&](bool ok, const std::string& what) {
        if (!ok) bad.push_back(what);
    };
    if (!s.getBool("SAVED_KEY_INITIALIZED")) return bad; // killed before the first-run values went in

    const int chara = s.getInt("SAVED_KEY_CHARA_ID"), story = s.getInt("SAVED_KEY_STORY_ID");
    expect(chara == story, "character " + std::to_string(chara) + " with chapter " + std::to_string(story));
    static const std::vector<int> targets = enemyTargets();
    if (chara >= 0 && chara < 10 && chara < static_cast<int>(targets.size()))
        expect(s.getInt("SAVED_KEY_NEED_EXP") == targets[static_cast<std::size_t>(chara)],
               "experience target " + std::to_string(s.getInt("SAVED_KEY_NEED_EXP")) + " for character " +
                   std::to_string(chara));

    const bool reviewed = s.getBool("SAVED_KEY_REVIEWD");
    const int clears = s.getInt("SAVED_KEY_CLEAR_TIMES");
    const int items = 20 + (reviewed ? 10 : 0) + (clears >= 2 ? 5 : 0);
    // A level-up is whole: the target reached never stays at the old character.
    const int exp = s.getInt("SAVED_KEY_EXP"), need = s.getInt("SAVED_KEY_NEED_EXP");
    expect(need <= 0 || exp < need,
           "experience " + std::to_string(exp) + " of " + std::to_string(need) + " at character " +
               std::to_string(chara) + " (a level-up not stored)");

    expect(s.getInt("SAVED_KEY_ENEMY_BORN_MAX") == items,
           "enemy slots " + std::to_string(s.getInt("SAVED_KEY_ENEMY_BORN_MAX")) + " with review " +
               std::to_string(reviewed) + " and " + std::to_string(clears) +
               " clears (a bonus lost or given twice)");

    const int stamina = s.getInt("SAVED_KEY_STAMINA");
    expect(stamina >= 0 && stamina <= std::max(s.getInt("SAVED_KEY_STAMINA_MAX"), before.peakStamina) + 1,
           "stamina " + std::to_string(stamina) + " after a peak of " + std::to_string(before.peakStamina));

    bool someNameMissing = false;
    for (const char* key : {"SAVED_KEY_USER_NAME", "SAVED_KEY_CHARA_A_NAME", "SAVED_KEY_CHARA_B_NAME"}) {
        const std::string name = s.getString(key);
        someNameMissing |= name.empty();
        expect(before.names.count(name) == 1,
               std::string(key) + " \"" + name + "\" was never shown nor typed");
    }
    expect(!before.named || !someNameMissing, "a name was lost");
    // Experience never goes down at the same character (but at a fresh start, a name missing).
    expect(chara != before.charaId || story != before.storyId || exp >= before.exp || someNameMissing,
           "experience " + std::to_string(exp) + " after " + std::to_string(before.exp) + " at character " +
               std::to_string(chara));
    // A new cycle, the launch's repairs and a fresh start (a name missing) are the only ways back.
    const bool restart = story == 0 && (before.storyId == 12 || someNameMissing || before.storyId == 0);
    expect(story == before.storyId || story == before.storyId + 1 || restart,
           "chapter " + std::to_string(story) + " after chapter " + std::to_string(before.storyId));
    expect(clears == before.clearTimes || clears == before.clearTimes + 1 || (someNameMissing && clears == 0),
           std::to_string(clears) + " clears after " + std::to_string(before.clearTimes));
    expect(!before.gameClear || s.getBool("SAVED_KEY_GAME_CLEAR"), "the cleared story was forgotten");
    expect(!s.getBool("SAVED_KEY_CLEAR_BONUS_OWED") || (story == 0 && s.getBool("SAVED_KEY_GAME_CLEAR")),
           "a clear bonus owed in chapter " + std::to_string(story));
    expect(!before.reviewed || reviewed, "the review flag was lost");
    return bad;
}

// Kills the game after a delay unless the round ends first.
class DelayedKill {
public:
    DelayedKill(test_support::GameProcess& game, std::chrono::milliseconds delay)
        : thread_([this, &game, delay] {
              std::unique_lock<std::mutex> lock(m_);
              if (!cv_.wait_for(lock, delay, [this] { return cancelled_; })) {
                  game.kill();
                  fired_ = true;
              }
          }) {}
    ~DelayedKill() { finish(); }
    // Cancels a kill that has not come yet; true when it came.
    bool finish() {
        {
            std::lock_guard<std::mutex> lock(m_);
            cancelled_ = true;
        }
        cv_.notify_all();
        if (thread_.joinable()) thread_.join();
        return fired_;
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool cancelled_ = false, fired_ = false;
    std::thread thread_;
};

class KillSafety : public ::testing::Test {
protected:
    int rounds() const { return static_cast<int>(rel::envNumber("TAPSTORY_KILL_ROUNDS", 20)); }
    uint64_t seed() const { return static_cast<uint64_t>(rel::envNumber("TAPSTORY_SEED", 13)); }

    // The next launch a little later, now and then with the clock set back a day.
    double nextClock(int round) {
        return known_.clock + (round % 7 == 6 ? -86400.0 : std::uniform_int_distribution<int>(0, 900)(rng_));
    }
    std::string logFile(int round, const char* kind) const {
        return logs_ / ("round" + std::to_string(round) + kind);
    }

    // The launch's first dump: what it loaded must be what the store held.
    void checkLaunch(const json& first) {
        if (last_.exists) {
            const std::pair<const char*, const char*> names[] = {{"userName", "SAVED_KEY_USER_NAME"},
                                                                 {"charaAName", "SAVED_KEY_CHARA_A_NAME"},
                                                                 {"charaBName", "SAVED_KEY_CHARA_B_NAME"}};
            for (const auto& [field, key] : names)
                EXPECT_EQ(first["player"][field], last_.getString(key)) << field;
            // A launch on the final chapter starts the new cycle: the story counts as cleared.
            EXPECT_EQ(first["player"]["gameClear"],
                      last_.getBool("SAVED_KEY_GAME_CLEAR") || last_.getInt("SAVED_KEY_STORY_ID") == 12);
        }
        learn(first);
    }
    void learn(const json& dump) {
        known_.learn(dump);
        if (dump["scene"].is_string()) scenes_.insert(dump["scene"].get<std::string>());
        ++steps_;
    }

    // The save folder after a kill.
    void checkAfterKill(const std::string& errors) {
        ++kills_;
        const StoreFileState now = rel::readStoreFile(save_.path());
        // A store, once made, never goes (a kill before the first launch made one leaves none).
        if (last_.exists || now.exists) {
            ASSERT_TRUE(now.exists) << "the store file is gone";
            ASSERT_EQ(now.error, "");
            ASSERT_EQ(now.integrity, "ok");
        }
        // A kill never damages the store, not even one killed while the store was first made.
        EXPECT_EQ(rel::damagedCopies(save_.path()), std::vector<std::string>{}) << "a kill never damages the store";
        for (const std::string& why : tornSaves(now, known_))
            ADD_FAILURE() << why << "\n" << errors;
        if (now.exists) known_.learn(now);
        last_ = now;
    }

    void report(const char* how) {
        std::string seen;
        for (const auto& s : scenes_)
            seen += " " + s;
        std::cout << "[ kills    ] " << kills_ << " kills " << how << " after " << steps_
                  << " steps of play; screens:" << seen << "; " << known_.clearTimes
                  << " story cycles cleared\n";
        EXPECT_EQ(kills_, rounds());
    }

    std::mt19937_64 rng_{seed()};
    svc_test::TempDir save_, logs_;
    Known known_;
    StoreFileState last_;
    int kills_ = 0, steps_ = 0;
    std::set<std::string> scenes_;
};

TEST_F(KillSafety, TheBuiltGameKilledAfterARandomDelay) {
    rel::AutoPlayer player(seed());
    for (int round = 0; round < rounds() && !HasFatalFailure(); ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round << " of seed " << seed());
        test_support::GameProcess game({"--headless", "--script", "-", "--save-dir", save_.path(), "--assets",
                                        rel::kShippedAssets, "--seed", std::to_string(rng_() % 1000000),
                                        "--clock", std::to_string(static_cast<int64_t>(nextClock(round)))},
                                       logFile(round, ".err"));
        ASSERT_TRUE(game.started());
        DelayedKill killer(game, std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 700)(rng_)));

        game.send("dump\n");
        auto line = game.readLine(30s);
        if (line) checkLaunch(json::parse(*line));
        while (line) {
            const json dump = json::parse(*line);
            learn(dump);
            std::string script;
            for (const std::string& l : player.nextStep(dump)) {
                known_.learnTyped(l, dump);
                script += l + "\n";
            }
            if (!game.send(script + "dump\n")) break;
            line = game.readLine(30s);
        }
        const bool killed = killer.finish();
        const int status = game.wait();
        ASSERT_TRUE(killed) << "the game stopped by itself with status " << status << ":\n" << game.errors();
        ASSERT_EQ(status, 128 + SIGKILL) << game.errors();
        checkAfterKill(game.errors());
    }
    report("after a random delay");
}

// One run of the game in a child process, as `tapstory --headless` would play it.
struct ChildRun {
    std::string save;
    double clock = 0;
    uint64_t seed = 0;
    int steps = 0;              // steps of random play at most
    bool untilProgress = false; // stop after the first step that saves progress
    int killAt = 0;             // SIGKILL just before this file write of the store (0: never)
    std::string dumps;          // the dump of the launch and after each step, a line each
    std::string plan;           // a line per step: the writes before and after it, the values it changed
    std::string errors;         // the game's standard error
};

// Values whose saves the torn-save checks can see through: progress that must move whole.
const char* const kProgressKeys[] = {"SAVED_KEY_CHARA_ID",    "SAVED_KEY_STORY_ID",       "SAVED_KEY_NEED_EXP",
                                     "SAVED_KEY_EXP",         "SAVED_KEY_CLEAR_TIMES",    "SAVED_KEY_ENEMY_BORN_MAX",
                                     "SAVED_KEY_REVIEWD",     "SAVED_KEY_CHAPTER_OWED",   "SAVED_KEY_HEART_OWED",
                                     "SAVED_KEY_EXP_OWED",    "SAVED_KEY_STAMINA"};

[[noreturn]] void playInChild(const ChildRun& run) {
    const int err = open(run.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (err >= 0) dup2(err, STDERR_FILENO);
    const int dumps = open(run.dumps.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::ofstream plan(run.plan);
    int writes = 0;
    eng::setStoreWriteHook([&] {
        if (++writes == run.killAt) raise(SIGKILL);
    });
    auto keep = [&](const json& dump) {
        const std::string line = dump.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
        return write(dumps, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    };
    rel::PlayedGame game({TAPSTORY_ASSETS, run.save, run.seed, run.clock});
    rel::AutoPlayer player(run.seed);
    json dump = game.dump();
    keep(dump);
    for (int step = 0; step < run.steps && game.ok(); ++step) {
        const int before = writes;
        if (!game.play(player.nextStep(dump))) break;
        json next = game.dump();
        int changed = 0, progress = 0;
        for (const auto& [key, value] : next["store"].items()) {
            if (dump["store"].value(key, json()) == value) continue;
            ++changed;
            progress += std::count(std::begin(kProgressKeys), std::end(kProgressKeys), key) > 0;
        }
        plan << before << " " << writes << " " << changed << " " << progress << std::endl;
        dump = std::move(next);
        if (!keep(dump) || (run.untilProgress && progress >= 2)) break;
    }
    if (run.killAt > 0) raise(SIGKILL); // the write after the last one never came: the end is the kill
    _exit(0);
}

int runChild(const ChildRun& run) {
    const pid_t child = fork();
    if (child == 0) playInChild(run);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void copyFolder(const std::string& from, const std::string& to) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(from, ec))
        std::filesystem::copy(e.path(), std::filesystem::path(to) / e.path().filename(),
                              std::filesystem::copy_options::recursive, ec);
}

TEST_F(KillSafety, TheGameKilledInTheMiddleOfItsSaves) {
    int aimed = 0;
    for (int round = 0; round < rounds() && !HasFatalFailure(); ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round << " of seed " << seed());
        ChildRun run{save_.path(),
                     nextClock(round),
                     rng_(),
                     250,
                     false,
                     0,
                     logFile(round, ".dumps"),
                     logFile(round, ".plan"),
                     logFile(round, ".err")};
        // A first run on a copy of the save tells which steps save what, and with which writes;
        // the same play on the save itself is then killed inside one of them, preferably a save of
        // progress (a level-up, a chapter's end, a bonus), else of several values, else anywhere.
        svc_test::TempDir scout;
        copyFolder(save_.path(), scout.path());
        ChildRun first = run;
        first.save = scout.path();
        first.untilProgress = true;
        ASSERT_EQ(runChild(first), 0) << rel::readBytes(first.errors);
        struct Step {
            int before, after, changed, progress;
        };
        std::vector<Step> steps;
        std::ifstream plan(run.plan);
        for (Step s; plan >> s.before >> s.after >> s.changed >> s.progress;)
            if (s.after > s.before) steps.push_back(s);
        std::vector<Step> aims;
        for (const auto& wanted :
             {std::function<bool(const Step&)>([](const Step& s) { return s.progress >= 2; }),
              std::function<bool(const Step&)>([](const Step& s) { return s.changed >= 2; }),
              std::function<bool(const Step&)>([](const Step&) { return true; })}) {
            for (const Step& s : steps)
                if (wanted(s)) aims.push_back(s);
            if (!aims.empty()) break;
        }
        ASSERT_FALSE(aims.empty()) << "a quarter of a thousand steps saved nothing";
        const Step aim = aims[std::uniform_int_distribution<std::size_t>(0, aims.size() - 1)(rng_)];
        aimed += aim.progress >= 2;
        // Before one of its writes after the first, or just after its last one: so that some
        // rounds keep the save and the play goes on from there (a level-up, say) and the others
        // lose it whole.
        run.killAt =
            std::uniform_int_distribution<int>(std::min(aim.before + 2, aim.after + 1), aim.after + 1)(rng_);

        const int status = runChild(run);
        ASSERT_EQ(status, 128 + SIGKILL)
            << "write " << run.killAt << " never came: the play was not the same\n"
            << rel::readBytes(run.errors);
        std::ifstream in(run.dumps);
        bool launch = true;
        for (std::string line; std::getline(in, line); launch = false) {
            const json dump = json::parse(line);
            if (launch)
                checkLaunch(dump);
            else
                learn(dump);
        }
        checkAfterKill(rel::readBytes(run.errors));
    }
    std::cout << "[ kills    ] " << aimed
              << " of them inside a save of progress (a level-up, a chapter's end, a bonus)\n";
    report("in the middle of saves");
}

} // namespace
