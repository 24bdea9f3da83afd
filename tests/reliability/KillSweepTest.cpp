// Killed at every moment of the short sequences in which something is earned: a burst's heart
// on its way, an enemy's experience on its way to the status bar, the last enemy's experience on
// its way to the level-up and the story (both earned as the enemy falls), tutorial 5
// and its reward, tutorial 2, the stage start, the end of every chapter and the clear bonus. Each
// sequence is played once on a store that keeps a copy of its values after every transaction it
// commits: each copy is what a kill at that moment leaves behind. The game is then launched on
// each copy and must keep, as a player would see it, exactly what the player had earned by that
// moment: nothing lost, nothing given twice.
//
// The short form launches once on each distinct copy (a frame that commits nothing leaves what
// the frame before left), passes over the middle rows of a chapter and takes one ordinary
// chapter for the nine alike; TAPSTORY_SWEEP_EVERY_FRAME=1 (tools/soak/run-sweep) launches on
// the copy of every frame, reads every chapter in full and ends all thirteen.
#include "AutoPlayer.h"
#include "Knobs.h"
#include "PlayedGame.h"
#include "StoreFile.h"
#include "core/SceneManager.h"
#include "scenes/StoryScene.h"
#include "data/CSVLoader.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/store.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;
using Values = std::map<std::string, eng::StoreValue>;
// The long form: a launch on every frame's copy, and every chapter read in full.
const bool readsInFull = rel::envNumber("TAPSTORY_SWEEP_EVERY_FRAME", 0) > 0;
constexpr double kClock = 1767225600.0;
constexpr int kRelaunchFrames = 60; // the launch's fade into the first screen, and a little more

// A store that keeps a copy of its values after each transaction it commits.
class CopyingStore final : public eng::Store {
public:
    explicit CopyingStore(const Values& start) : inner_(eng::makeMemoryStore()) {
        for (const auto& [key, value] : start) put(*inner_, key, value);
        take();
    }
    static void put(eng::Store& s, const std::string& key, const eng::StoreValue& v) {
        if (auto i = std::get_if<int32_t>(&v)) s.setInt(key, *i);
        else if (auto d = std::get_if<double>(&v)) s.setDouble(key, *d);
        else if (auto b = std::get_if<bool>(&v)) s.setBool(key, *b);
        else s.setString(key, std::get<std::string>(v));
    }
    struct Copy {
        int frame; // the frame of the sequence that committed it (0: before the first)
        Values values;
    };
    int frame = 0;
    std::vector<Copy> copies;

    int32_t getInt(const std::string& k) const override { return inner_->getInt(k); }
    double getDouble(const std::string& k) const override { return inner_->getDouble(k); }
    bool getBool(const std::string& k) const override { return inner_->getBool(k); }
    std::string getString(const std::string& k) const override { return inner_->getString(k); }
    bool has(const std::string& k) const override { return inner_->has(k); }
    void setInt(const std::string& k, int32_t v) override { inner_->setInt(k, v), committed(); }
    void setDouble(const std::string& k, double v) override { inner_->setDouble(k, v), committed(); }
    void setBool(const std::string& k, bool v) override { inner_->setBool(k, v), committed(); }
    void setString(const std::string& k, const std::string& v) override { inner_->setString(k, v), committed(); }
    Values all() const override { return inner_->all(); }
    void beginGroup() override { ++depth_, inner_->beginGroup(); }
    void commitGroup() override {
        inner_->commitGroup();
        if (depth_ > 0 && --depth_ == 0) take();
    }
    uint64_t writeCount() const override { return inner_->writeCount(); }
    std::string location() const override { return "memory (copied at each commit)"; }

private:
    void committed() {
        if (depth_ == 0) take();
    }
    void take() {
        Values now = inner_->all();
        if (copies.empty() || copies.back().values != now) copies.push_back({frame, std::move(now)});
    }
    std::unique_ptr<eng::Store> inner_;
    int depth_ = 0;
};

// The game in this process on a store of `values`.
std::unique_ptr<rel::PlayedGame> gameOn(const Values& values, double clock, CopyingStore** copying,
                                        std::optional<eng::TargetPlatform> platform) {
    auto game = std::make_unique<rel::PlayedGame>(
        rel::PlayedGame::Options{TAPSTORY_ASSETS, "", 4, clock, false, platform});
    auto store = std::make_unique<CopyingStore>(values);
    if (copying) *copying = store.get();
    game->game().engine().setStore(std::move(store));
    return game;
}

std::vector<int> enemyTargets() {
    std::vector<int> out;
    for (const CsvRow& row : CSVLoader::parse(rel::readBytes(rel::kShippedAssets + "/Csv/enemy.csv")))
        out.push_back(CSVLoader::cellInt(row, 7));
    return out;
}
int target(int chara) {
    static const std::vector<int> t = enemyTargets();
    return t.at(static_cast<std::size_t>(chara == 12 ? 0 : chara));
}

// One play of a sequence, frame by frame: the dump after every frame and the frames of its events.
class Scout {
public:
    Scout(rel::PlayedGame& game, CopyingStore& store) : game_(game), store_(store) { dumps.push_back(game.dump()); }
    // Runs one frame with `lines` queued before it.
    const json& frame(std::vector<std::string> lines = {}) {
        store_.frame = static_cast<int>(dumps.size());
        lines.push_back("frames 1");
        std::string error;
        if (!game_.play(lines, &error)) ADD_FAILURE() << error;
        dumps.push_back(game_.dump());
        return dumps.back();
    }
    // Frames until `done` holds (at most `most`), looked at every `step` frames; false when it
    // never did.
    bool until(const std::function<bool(const json&)>& done, int most, const char* what, int step = 1) {
        for (int i = 0; i < most; i += step)
            if (done(step == 1 ? frame() : ahead({}, step))) return true;
        ADD_FAILURE() << "never: " << what;
        return false;
    }
    // `n` frames in which nothing is earned, looked at every few.
    void frames(int n) {
        for (int i = 0; i < n; i += kCoarse) ahead({}, std::min(kCoarse, n - i));
    }
    // `n` frames with `lines` queued before them and one dump after (each of them counts as a
    // frame with that dump): for stretches in which nothing is earned, where the moment of a kill
    // within them changes nothing.
    static constexpr int kCoarse = 4;
    const json& ahead(std::vector<std::string> lines, int n) {
        store_.frame = static_cast<int>(dumps.size());
        lines.push_back("frames " + std::to_string(n));
        std::string error;
        if (!game_.play(lines, &error)) ADD_FAILURE() << error;
        const json d = game_.dump();
        for (int i = 0; i < n; ++i) dumps.push_back(d);
        return dumps.back();
    }
    // The frame of the sequence that was just played.
    int now() const { return static_cast<int>(dumps.size()) - 1; }
    // The sequence begins after the frame just played (or `back` frames before it): kills before
    // it are not its own.
    void begin(int back = 0) { begun = std::max(begun, now() - back); }
    int begun = 0;
    const json& last() const { return dumps.back(); }
    std::vector<json> dumps; // [0]: before the sequence
private:
    rel::PlayedGame& game_;
    CopyingStore& store_;
};

struct Sequence {
    std::string name;
    std::vector<std::string> before; // script lines that make and save the state the sequence starts from
    std::optional<eng::TargetPlatform> platform;
    // Plays the sequence; returns the first frame from which the player has earned what it earns.
    std::function<int(Scout&)> play;
    // What the player has (`earned` true: and has earned), as a relaunch must show it.
    std::function<json(bool earned)> expected;
    // The same, read from the game launched on a copy.
    std::function<json(const json& relaunched)> kept;
};

const std::vector<std::string> kNamed = {"set userName 小明", "set charaAName 小红", "set charaBName 小蓝",
                                         "setkey SAVED_KEY_TUTORIAL1 true", "setkey SAVED_KEY_TUTORIAL2 true",
                                         "setkey SAVED_KEY_TUTORIAL3 true", "setkey SAVED_KEY_TUTORIAL4 true",
                                         "setkey SAVED_KEY_TUTORIAL5 true"};

std::vector<std::string> at(std::vector<std::string> extra, int chara) {
    std::vector<std::string> lines = kNamed;
    for (const std::string& l : std::vector<std::string>{
             "set charaId " + std::to_string(chara), "set storyId " + std::to_string(chara),
             "set needExp " + std::to_string(target(chara)), "set exp 0", "set stamina 3",
             "set lastStaminaChangeTime " + std::to_string(static_cast<int64_t>(kClock))})
        lines.push_back(l);
    lines.insert(lines.end(), extra.begin(), extra.end());
    return lines;
}

bool settled(const json& d, const char* scene) { return d["scene"] == scene && d["transition"] == false; }

// Story: answers a popup (names, confirmations, the bonus), else taps on.
std::vector<std::string> readOn(const json& d) {
    const json& popup = d["popup"];
    if (popup.is_object()) {
        if (popup["edit"].is_object() && popup["edit"].value("text", "").empty()) return {"text 小明"};
        for (const char* yes : {"确定", "确认", "OK"})
            for (const json& b : popup["buttons"])
                if (b == yes) return {std::string("press ") + yes};
    }
    return {rel::tapAt(320, 600)};
}

// The story's rows are read up to the last one, whose line is shown in full.
bool onLastRow(const json& d) {
    const json& s = d["screen"];
    return d["scene"] == "StoryScene" && !d["transition"].get<bool>() && s["rows"].get<int>() > 0 &&
           s["rowIndex"].get<int>() == s["rows"].get<int>() - 1 && s["storyState"] == 2 && !s["isNarrating"] &&
           !s["isChanging"] && d["popup"].is_null();
}

json progressKept(const json& r) {
    const json& s = r["store"];
    return {{"charaId", s.value("SAVED_KEY_CHARA_ID", 0)},
            {"storyId", s.value("SAVED_KEY_STORY_ID", 0)},
            {"needExp", s.value("SAVED_KEY_NEED_EXP", 0)},
            {"exp", s.value("SAVED_KEY_EXP", 0)},
            {"opens", r["scene"]},
            {"chapter", r["scene"] == "StoryScene" ? r["screen"]["chapter"] : json(nullptr)}};
}
json progress(int chara, bool story) {
    return {{"charaId", chara}, {"storyId", chara},       {"needExp", target(chara)},
            {"exp", 0},         {"opens", story ? "StoryScene" : "MainScene"}, {"chapter", story ? json(chara) : json(nullptr)}};
}

bool expOwed(const json& d) { return d["store"].value("SAVED_KEY_EXP_OWED", 0) > 0; }

// One enemy of the battle at character 1 defeated, far from the target: its experience is earned
// as it falls and added once, by its particle's landing or by the next launch.
Sequence expInFlight() {
    Sequence q;
    q.name = "an enemy's experience to its landing";
    q.before = at({"set needExp 100000", "set enemyBornMaxCount 3"}, 1);
    auto gained = std::make_shared<int>(0);
    q.play = [gained](Scout& s) {
        s.until([](const json& d) { return settled(d, "MainScene"); }, 120, "home");
        s.begin();
        SceneManager::gotoScene(SceneManager::SCENE_BATTLE, SceneManager::SCENE_MAIN);
        s.until([](const json& d) { return d["scene"] == "BattleScene" && d["screen"]["canTouch"] == true; }, 400,
                "the battle's introduction", Scout::kCoarse);
        bool tapped = false;
        for (const json& e : s.last()["screen"]["enemies"])
            if (!tapped && e["fever"] == false && e["status"] == 0) s.frame({rel::tapAt(e["x"], e["y"])}), tapped = true;
        EXPECT_TRUE(tapped) << "an ordinary enemy on the field";
        s.until(expOwed, 60, "the enemy's experience owed");
        const int earned = s.now();
        s.until([](const json& d) { return d["store"].value("SAVED_KEY_EXP", 0) > 0; }, 90, "the landing");
        *gained = s.last()["store"].value("SAVED_KEY_EXP", 0);
        EXPECT_FALSE(expOwed(s.last())) << "the landing pays what the fall owed";
        s.frames(20);
        return earned;
    };
    q.expected = [gained](bool earned) { return json{{"exp", earned ? *gained : 0}, {"owed", 0}}; };
    q.kept = [](const json& r) {
        return json{{"exp", r["store"].value("SAVED_KEY_EXP", -1)}, {"owed", r["store"].value("SAVED_KEY_EXP_OWED", 0)}};
    };
    return q;
}

// The battle of `chara` with `field` enemies each worth more than the target: the tap on the
// ordinary enemy (after the fever enemy, when `fever`) brings the level-up; then the story.
Sequence lastEnemy(int chara, bool fever) {
    Sequence q;
    q.name = std::string("the last enemy to the story") + (fever ? " in fever time" : "") + ", character " +
             std::to_string(chara);
    q.before = at({"set battleLv 100000", "set enemyBornMaxCount 2"}, chara);
    q.play = [chara, fever](Scout& s) {
        s.until([](const json& d) { return settled(d, "MainScene"); }, 120, "home");
        s.begin();
        SceneManager::gotoScene(SceneManager::SCENE_BATTLE, SceneManager::SCENE_MAIN);
        s.until([](const json& d) { return d["scene"] == "BattleScene" && d["screen"]["canTouch"] == true; }, 400,
                "the battle's introduction");
        auto tapEnemy = [&](bool feverEnemy) {
            for (const json& e : s.last()["screen"]["enemies"])
                if (e["fever"] == feverEnemy && e["status"] == 0) return s.frame({rel::tapAt(e["x"], e["y"])}), true;
            return false;
        };
        if (fever) {
            EXPECT_TRUE(tapEnemy(true)) << "character " << chara << " has a fever enemy at first";
            s.until([](const json& d) { return d["screen"]["feverTimer"].get<int>() > 0; }, 200, "fever time");
        }
        EXPECT_TRUE(tapEnemy(false));
        // Earned as the enemy falls: its experience is owed from then on, though it still flies.
        s.until(expOwed, 60, "the enemy's experience owed");
        const int earned = s.now();
        s.until([chara](const json& d) { return d["player"]["charaId"] == chara + 1; }, 200, "the level-up");
        s.until([](const json& d) { return d["screen"]["goStoryOnTap"] == true; }, 300, "the banner's end",
                Scout::kCoarse);
        s.frame({rel::tapAt(320, 300)});
        s.until([](const json& d) { return settled(d, "StoryScene"); }, 400, "the story", Scout::kCoarse);
        s.frames(150); // into its first rows
        return earned;
    };
    q.expected = [chara](bool earned) { return earned ? progress(chara + 1, true) : progress(chara, false); };
    q.kept = progressKept;
    return q;
}

Sequence heart() {
    Sequence q;
    q.name = "a burst's heart to its landing";
    q.before = at({}, 3);
    q.play = [](Scout& s) {
        s.until([](const json& d) { return settled(d, "MainScene") && d["screen"]["isTouchEnabled"] == true; }, 400,
                "home");
        s.begin();
        std::vector<std::string> taps(51, rel::tapAt(320, 600));
        s.frame(taps);
        EXPECT_EQ(s.last()["screen"]["isTouchEnabled"], false) << "the 51st tap bursts the gauge";
        const int earned = s.now();
        s.frames(150); // the big heart, the flight, the landing
        EXPECT_EQ(s.last()["player"]["stamina"], 4);
        return earned;
    };
    q.expected = [](bool earned) { return json{{"stamina", earned ? 4 : 3}}; };
    q.kept = [](const json& r) { return json{{"stamina", r["store"].value("SAVED_KEY_STAMINA", -1)}}; };
    return q;
}

Sequence touchTutorial() {
    Sequence q;
    q.name = "tutorial 5 and its reward on an iPhone";
    q.before = at({"setkey SAVED_KEY_TUTORIAL5 false"}, 3);
    q.platform = eng::TargetPlatform::IPhone;
    q.play = [](Scout& s) {
        s.until([](const json& d) { return settled(d, "MainScene") && d["screen"]["frameCount"].get<int>() > 30; },
                400, "home");
        s.begin();
        s.frame({rel::tapAt(320, 600)});
        EXPECT_TRUE(s.last()["screen"]["tutorial"].is_object()) << "the first counted tap opens it";
        s.frames(30);
        s.frame({rel::tapAt(320, 135)}); // its close button
        const int earned = s.now();
        s.until([](const json& d) { return d["popup"].is_object(); }, 60, "the reward popup");
        s.frames(30);
        s.frame({"press OK"});
        s.frames(30);
        return earned;
    };
    q.expected = [](bool earned) { return json{{"items", earned ? 30 : 20}, {"read", earned}}; };
    q.kept = [](const json& r) {
        return json{{"items", r["store"].value("SAVED_KEY_ENEMY_BORN_MAX", 0)},
                    {"read", r["store"].value("SAVED_KEY_TUTORIAL5", false)}};
    };
    return q;
}

Sequence storyTutorial() {
    Sequence q;
    q.name = "tutorial 2 after the destiny title";
    q.before = at({}, 2);
    q.play = [](Scout& s) {
        s.until([](const json& d) { return settled(d, "MainScene"); }, 400, "home");
        s.frame({"setkey SAVED_KEY_TUTORIAL2 false"});
        s.begin();
        SceneManager::gotoScene(SceneManager::SCENE_MAIN, SceneManager::SCENE_STORY); // home after chapter 2
        s.until([](const json& d) { return d["screen"]["tutorial"].is_object(); }, 600, "the tutorial",
                Scout::kCoarse);
        s.frames(30);
        s.frame({rel::tapAt(540, 500)}); // to its second page
        s.frames(40);
        s.frame({rel::tapAt(320, 135)}); // closed
        const int read = s.now();
        s.frames(30);
        EXPECT_TRUE(s.last()["screen"]["tutorial"].is_null());
        return read;
    };
    // Read once it has closed; until then the next launch shows it.
    q.expected = [](bool read) { return json{{"read", read}, {"shown", !read}}; };
    q.kept = [](const json& r) {
        const json& t = r["screen"]["tutorial"];
        return json{{"read", r["store"].value("SAVED_KEY_TUTORIAL2", false)},
                    {"shown", t.is_object() && t.value("id", 0) == 2}};
    };
    return q;
}

Sequence stageStart() {
    Sequence q;
    q.name = "the stage start";
    q.before = at({"setkey SAVED_KEY_REVIEWD true"}, 4);
    q.play = [](Scout& s) {
        s.until([](const json& d) { return settled(d, "MainScene") && d["screen"]["frameCount"].get<int>() > 30; },
                400, "home");
        s.begin();
        s.frame({rel::tapAt(320, 200)});
        s.until([](const json& d) { return d["screen"]["stagePanel"] == true; }, 60, "the stage panel");
        s.frames(20);
        s.frame({rel::tapAt(320, 340)});
        s.until([](const json& d) { return d["popup"].is_object(); }, 60, "the confirmation");
        s.frames(150); // its message types out, then its buttons answer
        std::string yes;
        for (const json& b : s.last()["popup"]["buttons"])
            if (b.is_string() && b != "取消") yes = b.get<std::string>();
        s.frame({"press " + yes});
        const int spent = s.now();
        s.until([](const json& d) { return settled(d, "BattleScene"); }, 120, "the battle", Scout::kCoarse);
        s.frames(60);
        return spent;
    };
    // The point spent buys the battle; a kill in it loses the battle, never a second point.
    q.expected = [](bool spent) { return json{{"stamina", spent ? 2 : 3}}; };
    q.kept = [](const json& r) { return json{{"stamina", r["store"].value("SAVED_KEY_STAMINA", -1)}}; };
    return q;
}

// The end of chapter `chapter`, reached by a level-up (so owed), in a cycle after `clears`
// clears (`cleared`: the story has been cleared).
Sequence chapterEnd(int chapter, bool cleared = false, int clears = 0) {
    Sequence q;
    q.name = "the end of chapter " + std::to_string(chapter) + (cleared ? " after a clear" : "");
    const int items = 20 + (clears >= 2 ? 5 : 0);
    // A launch moves a stored 10 or 12 on (its repairs): those chapters are entered from 9 and 11.
    const int launchedAt = chapter == 10 || chapter == 12 ? chapter - 1 : chapter;
    q.before = at({"set clearTimes " + std::to_string(clears), std::string("set gameClear ") + (cleared ? "true" : "false"),
                   "set enemyBornMaxCount " + std::to_string(items)},
                  launchedAt);
    if (cleared) q.before.push_back("setkey SAVED_KEY_CLEAR_BONUS_OWED true");
    if (launchedAt == chapter) q.before.push_back("setkey SAVED_KEY_CHAPTER_OWED true"); // the launch opens it
    q.play = [chapter, cleared](Scout& s) {
        s.until([](const json& d) { return d["transition"] == false; }, 120, "the launch");
        if (s.last()["scene"] != "StoryScene") {
            s.frame({"set charaId " + std::to_string(chapter), "set storyId " + std::to_string(chapter),
                     "set needExp " + std::to_string(target(chapter)), "setkey SAVED_KEY_CHAPTER_OWED true"});
            SceneManager::gotoScene(SceneManager::SCENE_STORY, SceneManager::SCENE_BATTLE);
            s.frame();
        }
        s.begin();
        // The middle of a chapter stores nothing but the names: the short form passes over its
        // rows up to the last two (the opening chapter of a first cycle, with its names, is read
        // in full).
        if (!readsInFull && !(chapter == 0 && !cleared)) {
            s.until([](const json& d) { return d["screen"].value("storyState", 0) != 0; }, 200, "the first row");
            auto* story = dynamic_cast<StoryScene*>(Base::screenOf(eng::engine().director().getRunningScene()));
            if (story && story->rows.size() > 2) {
                story->rowIndex = static_cast<int>(story->rows.size()) - 2;
                story->setUpComment();
            }
        }
        // Read on a few frames a step: the moment of a kill in the middle changes nothing.
        for (int i = 0; i < 8000 && !onLastRow(s.last()); ++i) {
            const json& d = s.last();
            const std::vector<std::string> next =
                d["scene"] == "StoryScene" ? readOn(d) : std::vector<std::string>{};
            const bool nearEnd = d["screen"].value("rowIndex", 0) + 3 >= d["screen"].value("rows", 0);
            s.ahead(next, nearEnd ? Scout::kCoarse : 2 * Scout::kCoarse);
        }
        EXPECT_TRUE(onLastRow(s.last())) << "the chapter's last row";
        EXPECT_EQ(s.last()["screen"]["chapter"], chapter);
        // Its middle stores nothing (the names apart): the sweep takes the last second of it.
        s.begin(60);
        s.frame({rel::tapAt(320, 600)}); // past the last row
        const int read = s.now();
        // On to the next screen (or chapter): a popup to answer, a fade, the 600 frames into 11.
        for (int i = 0; i < 900; i += Scout::kCoarse) {
            const json& d = s.last();
            if (i > 60 && !d["transition"].get<bool>() && d["popup"].is_null() &&
                (d["scene"] != "StoryScene" || d["screen"]["chapter"] != chapter))
                break;
            s.ahead(d["popup"].is_object() && i > 40 ? readOn(d) : std::vector<std::string>{}, Scout::kCoarse);
        }
        s.frames(30);
        return read;
    };
    q.expected = [chapter, cleared, clears, items](bool read) {
        json out = {{"clearTimes", clears}, {"items", items}, {"opens", "StoryScene"}, {"chapter", chapter}};
        if (chapter == 10) {
            out["chapter"] = 11; // read on into 11, or moved on by the launch's repair
        } else if (chapter == 12) {
            out["chapter"] = 0; // the new cycle, by its end or by the launch's repair
        } else if (read) {
            out["opens"] = "MainScene", out["chapter"] = nullptr;
            if (chapter == 0 && cleared) {
                out["clearTimes"] = clears + 1;
                out["items"] = 20 + (clears + 1 == 2 ? 5 : 0) + (clears >= 2 ? 5 : 0);
            }
        }
        return out;
    };
    q.kept = [](const json& r) {
        return json{{"clearTimes", r["store"].value("SAVED_KEY_CLEAR_TIMES", 0)},
                    {"items", r["store"].value("SAVED_KEY_ENEMY_BORN_MAX", 0)},
                    {"opens", r["scene"]},
                    {"chapter", r["scene"] == "StoryScene" ? r["screen"]["chapter"] : json(nullptr)}};
    };
    return q;
}

struct Figures {
    int sequences = 0, frames = 0, copies = 0, launches = 0;
};

void sweep(const Sequence& q, bool everyFrame, Figures& figures) {
    SCOPED_TRACE(q.name);
    Values start;
    {
        auto prepare = gameOn({}, kClock - 60, nullptr, q.platform);
        std::string error;
        ASSERT_TRUE(prepare->play(q.before, &error)) << error;
        start = eng::engine().store().all();
    }
    CopyingStore* store = nullptr;
    std::vector<CopyingStore::Copy> copies;
    std::vector<json> dumps;
    int earnedFrom = 0, begun = 0;
    {
        auto game = gameOn(start, kClock, &store, q.platform);
        Scout scout(*game, *store);
        earnedFrom = q.play(scout);
        copies = store->copies;
        dumps = scout.dumps;
        begun = scout.begun;
    }
    ASSERT_GT(earnedFrom, 0);
    const int frames = static_cast<int>(dumps.size()) - 1;
    // The copy a kill leaves after each frame: the last one committed by then.
    std::vector<std::size_t> afterFrame(static_cast<std::size_t>(frames) + 1);
    for (std::size_t i = 0, c = 0; i < afterFrame.size(); ++i) {
        while (c + 1 < copies.size() && copies[c + 1].frame <= static_cast<int>(i)) ++c;
        afterFrame[i] = c;
    }
    auto relaunch = [&](std::size_t copy, int frame) {
        ++figures.launches;
        auto game = gameOn(copies[copy].values, dumps[static_cast<std::size_t>(frame)].value("time", kClock) + 1,
                           nullptr, q.platform);
        game->play(std::vector<std::string>{"frames " + std::to_string(kRelaunchFrames)});
        return q.kept(game->dump());
    };
    auto expectKept = [&](const json& kept, int frame) {
        const json want = q.expected(frame >= earnedFrom);
        EXPECT_EQ(kept, want) << "killed after frame " << frame << " of " << frames << " (earned from frame "
                              << earnedFrom << ")";
        return kept == want;
    };
    for (std::size_t c = afterFrame[static_cast<std::size_t>(begun)]; c < copies.size() && !everyFrame; ++c) {
        // Every frame that ends with this copy, and a kill inside the frame that made it (before
        // the frame's next commit) when no frame ends with it.
        std::vector<int> ending;
        for (int f = begun; f <= frames; ++f)
            if (afterFrame[static_cast<std::size_t>(f)] == c) ending.push_back(f);
        const int made = copies[c].frame;
        const json kept = relaunch(c, ending.empty() ? made : ending.back());
        if (ending.empty()) {
            EXPECT_TRUE(kept == q.expected(made >= earnedFrom) || kept == q.expected(made - 1 >= earnedFrom))
                << "killed inside frame " << made << ": " << kept;
        }
        for (int f : ending)
            if (!expectKept(kept, f)) break;
    }
    for (int f = begun; f <= frames && everyFrame; ++f)
        if (!expectKept(relaunch(afterFrame[static_cast<std::size_t>(f)], f), f)) break;
    ++figures.sequences;
    figures.frames += frames - begun;
    figures.copies += static_cast<int>(copies.size() - afterFrame[static_cast<std::size_t>(begun)]);
}

std::vector<Sequence> sequences() {
    std::vector<Sequence> all = {heart(),         expInFlight(),    lastEnemy(5, false), lastEnemy(3, true),
                                 touchTutorial(), storyTutorial(), stageStart()};
    // The short form takes one ordinary chapter (3) for the nine alike; the long one all 13.
    for (int chapter = 0; chapter <= 12; ++chapter)
        if (readsInFull || chapter == 0 || chapter == 3 || chapter >= 10) all.push_back(chapterEnd(chapter));
    all.push_back(chapterEnd(0, true, 0)); // the first clear: the thank-you popup
    all.push_back(chapterEnd(0, true, 1)); // the second: the clear bonus of +5
    return all;
}

TEST(KillSweep, AKillAtAnyMomentOfASequenceKeepsWhatWasEarnedAndGivesNothingTwice) {
    const bool everyFrame = readsInFull;
    const auto began = std::chrono::steady_clock::now();
    Figures figures;
    for (const Sequence& q : sequences()) {
        sweep(q, everyFrame, figures);
        if (HasFatalFailure()) return;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::cout << "[ sweep    ] " << figures.sequences << " sequences, " << figures.frames << " frames, "
              << figures.copies << " distinct saves, " << figures.launches << " launches on them"
              << (everyFrame ? " (every frame)" : "") << " in " << seconds << " s\n";
}

} // namespace
