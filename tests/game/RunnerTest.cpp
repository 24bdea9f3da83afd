// The scripted runner in-process: script lines, queued input, the life cycle on the virtual
// clock, what a dump shows, and two runs on one save folder as two launches of the app.
#include "ScriptTestSupport.h"
#include "data/PlayerData.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/label.h"
#include "engine/touch.h"
#include "engine/widgets.h"
#include "scenes/Base.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <sstream>

namespace {

using svc_test::TempDir;
using Kind = ScriptCommand::Kind;

// The virtual clock's time before the app's first frame. The launch itself runs one frame, so a
// dump taken straight after it reads kStart + 1/60, and the time checks below add that frame to
// the ones they ask for.
constexpr double kStart = 1767225600.0;
// A fixed priority below any the game uses: the test's listener hears every touch first.
constexpr int kBeforeEveryone = -1000000;

using script_test::Played;

// On the small test tables.
class RunnerTest : public script_test::ScriptTest {
protected:
    void SetUp() override { start(); }

    // A launch of the app on the save folder (a fresh game object: the player data loads again).
    void start() { start(save_.path()); }
    void start(const std::string& folder) { launchOn(folder, std::string(TAPSTORY_TEST_DATA) + "/game"); }
    eng::Director& director() { return game_->engine().director(); }
    Base* screen() { return newestScreen(director()); }
    // Runs frames until no scene change is under way (the opening fade is over).
    void settle() {
        // The first script played launches the app, and the fade ends on some later frame, so this
        // steps one frame at a time. The bound of 600 frames, 10 s of virtual time, keeps a change
        // that never ends from hanging the test; reaching it is no failure here, so callers check
        // the screen themselves.
        for (int i = 0; i < 600 && (!game_->runner().launched() || director().isInTransition() ||
                                    director().isSceneChangePending());
             ++i) {
            ASSERT_EQ(play("frames 1\n").status, 0);
        }
    }
    // After the launch, a plain screen of the test's own in place of the game's first screen, so
    // that what the test adds is all there is to see and touch.
    void useEmptyScreen() {
        // The launch and its fade must be over before the scene is replaced, and the second settle
        // lets the replacement finish, so that screen() then finds the plain one.
        settle();
        director().replaceScene(Base::wrapInScene(eng::make<Base>()));
        settle();
        ASSERT_NE(screen(), nullptr);
        ASSERT_STREQ(screen()->screenName(), "Base");
    }
};

// Parsing alone needs no game, hence no fixture. The line number is handed in, here 7, and must
// come back in the command, where a later error can still name it. The last case shows leading
// blanks, a trailing comment and a carriage return being dropped.
TEST(ScriptLineTest, ReadsEachCommand) {
    struct Case {
        const char* line;
        Kind kind;
    };
    const Case cases[] = {
        {"frames 3", Kind::Frames}, {"wait 0.5", Kind::Wait}, {"tap 1 2", Kind::Tap}, {"down 1 2", Kind::Down},
        {"move 1.5 -2", Kind::Move}, {"up 1 2", Kind::Up}, {"press 开始", Kind::Press}, {"text", Kind::Text},
        {"type ab", Kind::Type}, {"key escape", Kind::Key}, {"seed 42", Kind::Seed}, {"clock +60", Kind::ClockBy},
        {"clock 1767225600", Kind::ClockTo}, {"background", Kind::Background}, {"foreground", Kind::Foreground},
        {"set stamina 3", Kind::Set}, {"setkey SAVED_KEY_TUTORIAL3 true", Kind::SetKey}, {"dump", Kind::Dump},
        {"shot a.png", Kind::Shot}, {"quit", Kind::Quit}, {"  frames 3   # settle\r", Kind::Frames},
    };
    for (const Case& c : cases) {
        const ScriptLine l = parseScriptLine(c.line, 7);
        ASSERT_TRUE(l.command) << c.line << ": " << l.error;
        EXPECT_EQ(l.command->kind, c.kind) << c.line;
        EXPECT_EQ(l.command->line, 7);
    }
    // Seconds become frames at 60 a second: 0.5 * 60 = 30, while 0.01 * 60 = 0.6 gives one frame
    // rather than none.
    EXPECT_EQ(parseScriptLine("wait 0.5", 1).command->frames, 30);
    EXPECT_EQ(parseScriptLine("wait 0.01", 1).command->frames, 1) << "round(0.6)";
    // The argument of text is the rest of the line as it stands, so a # in it is typed, unlike the
    // # after a number in the last case above.
    EXPECT_EQ(parseScriptLine("text 小 明 # not a comment", 1).command->text, "小 明 # not a comment");
    EXPECT_EQ(parseScriptLine("text ", 1).command->text, "");
    const ScriptLine set = parseScriptLine("set userName 小 明", 1);
    EXPECT_EQ(set.command->name, "userName");
    EXPECT_EQ(set.command->text, "小 明");
    EXPECT_DOUBLE_EQ(parseScriptLine("clock -30", 1).command->seconds, -30);
    // Comments and blank lines yield no command, yet a script runs on past them, so a missing
    // command alone does not mean a bad line.
    EXPECT_FALSE(parseScriptLine("# a comment", 1).command);
    EXPECT_FALSE(parseScriptLine("   ", 1).command);
}

// Each line must give both no command and a message. The list covers missing, extra, negative,
// fractional and non-numeric arguments, nan among them, and a capital letter: command words match
// by exact case.
TEST(ScriptLineTest, RefusesBadLines) {
    for (const char* line : {"fly away", "frames", "frames -1", "frames 2.5", "frames 1 2", "wait soon", "wait -1",
                             "tap 1", "tap x 2", "tap 1 2 3", "tap nan 2", "press", "key tab", "seed -3",
                             "clock", "clock later", "set", "shot", "dump now", "quit 0", "Frames 1"}) {
        const ScriptLine l = parseScriptLine(line, 1);
        EXPECT_FALSE(l.command) << line;
        EXPECT_FALSE(l.error.empty()) << line;
    }
}

// Some of these lines parse well and fail only when they run: seed, shot and move are refused for
// the state of the game at that point, not for their form.
TEST_F(RunnerTest, BadLineStopsTheRunWithItsNumber) {
    struct Case {
        const char* script;
        const char* says;
    };
    const Case cases[] = {
        {"frames 1\n# fine\n\nfly away\ndump\n", "line 4: unknown command: fly"},
        {"tap 1\n", "line 1: usage: tap X Y"},
        {"set noSuchField 1\n", "line 1: set:"},
        {"set stamina lots\n", "line 1: set:"},
        {"setkey SAVED_KEY_TUTORIAL3 maybe\n", "line 1: setkey:"},
        {"setkey SAVED_KEY_NOT_OURS 1\n", "line 1: setkey:"},
        {"frames 1\nseed 3\n", "line 2: seed: only before the first frame"},
        {"shot a.png\n", "line 1: shot: pictures need --offscreen"},
        {"move 1 2\n", "line 1: move: no touch is down"},
    };
    for (const Case& c : cases) {
        start();
        const Played p = play(c.script);
        EXPECT_EQ(p.status, Runner::EXIT_BAD_SCRIPT) << c.script;
        EXPECT_NE(p.err.find(c.says), std::string::npos) << c.script << " said: " << p.err;
        EXPECT_EQ(p.out, "") << "nothing after the bad line runs";
    }
}

TEST_F(RunnerTest, DumpOfAFreshSaveFolderShowsTheFirstScreen) {
    const Played p = play("dump\n");
    ASSERT_EQ(p.status, 0) << p.err;
    const auto dumps = p.dumps;
    ASSERT_EQ(dumps.size(), 1u);
    const nlohmann::json& d = dumps[0];
    for (const char* key : {"frame", "time", "scene", "player", "store", "texts", "popup", "audio", "host", "ads",
                            "urls", "screen"}) {
        EXPECT_TRUE(d.contains(key)) << key;
    }
    EXPECT_EQ(d["frame"], 1) << "the launch runs the app's first frame";
    EXPECT_NEAR(d["time"].get<double>(), kStart + 1.0 / 60, 1e-6);
    EXPECT_EQ(d["scene"], "StoryScene") << "no names yet: the story opens";
    // Goes through the field table itself, so a field added to PlayerData must show up in the dump
    // without a change here.
    for (const auto& f : PlayerData::fields()) EXPECT_TRUE(d["player"].contains(f.name)) << f.name;
    EXPECT_EQ(d["player"]["stamina"], 5);
    EXPECT_EQ(d["store"]["SAVED_KEY_INITIALIZED"], true);
    EXPECT_EQ(d["store"]["SAVED_KEY_NOW_SCENE"], 9);
    EXPECT_EQ(d["store"]["SAVED_KEY_AGO_SCENE"], 0);
    EXPECT_TRUE(d["popup"].is_null());
    EXPECT_EQ(d["audio"]["bgm"], "bgm_bko");
    EXPECT_TRUE(d["host"].empty());
    EXPECT_FALSE(d["ads"].empty()) << "the launch prepares the interstitial and shows the banner";
    for (const char* gate : {"isPopup", "isTutorial", "isSerif", "isMenuEnabled", "isStatusEnabled",
                             "isHumanEnabled", "isTouchEnabled"}) {
        EXPECT_TRUE(d["screen"][gate].is_boolean()) << gate;
    }
}

TEST_F(RunnerTest, SecondRunStartsFromWhatTheFirstStored) {
    ASSERT_EQ(play("set userName 小明\nset charaAName 小红\nset charaBName 小蓝\nset storyId 3\n"
                   "setkey SAVED_KEY_TUTORIAL3 true\nframes 5\nquit\nframes 1000\n")
                  .status,
              0);
    // The launch frame plus the five asked for; had the script run on past quit, the count would
    // be 1006. It is read before start(), which replaces the game object and its count.
    EXPECT_EQ(director().frameCount(), 6u) << "quit stops at once";
    start();
    const auto d = play("dump\n").dumps.at(0);
    EXPECT_EQ(d["scene"], "MainScene") << "every name is there: home opens";
    EXPECT_EQ(d["player"]["storyId"], 3);
    EXPECT_EQ(d["player"]["userName"], "小明");
    EXPECT_EQ(d["store"]["SAVED_KEY_TUTORIAL3"], true);
    EXPECT_EQ(d["store"]["SAVED_KEY_NOW_SCENE"], 2);
}

TEST_F(RunnerTest, InputQueuedBeforeFramesArrivesInThatFrame) {
    useEmptyScreen();
    struct Seen {
        uint64_t frame;
        int id;
        char phase;
    };
    std::vector<Seen> seen;
    auto listener = eng::TouchListener::create();
    // Returning true claims the touch, which is what brings its end to this listener as well.
    listener->onBegan = [&](const eng::Touch& t) {
        seen.push_back({director().frameCount(), t.id, 'b'});
        return true;
    };
    listener->onEnded = [&](const eng::Touch& t) { seen.push_back({director().frameCount(), t.id, 'e'}); };
    director().touches().addListener(listener, kBeforeEveryone);

    std::string taps;
    // Input commands only queue, and the queue outlives the play call: the 51 taps sent here
    // arrive with the single frame of the next script, as 51 * 2 = 102 events.
    for (int i = 0; i < 51; ++i) taps += "tap 100 200\n";
    ASSERT_EQ(play(taps).status, 0);
    EXPECT_TRUE(seen.empty()) << "input commands run no frame";
    ASSERT_EQ(play("frames 1\n").status, 0);
    ASSERT_EQ(seen.size(), 102u);
    std::set<int> ids;
    for (std::size_t i = 0; i < seen.size(); i += 2) {
        EXPECT_EQ(seen[i].phase, 'b');
        EXPECT_EQ(seen[i + 1].phase, 'e');
        EXPECT_EQ(seen[i].id, seen[i + 1].id) << "each tap is one touch, down then up";
        ids.insert(seen[i].id);
    }
    EXPECT_EQ(ids.size(), 51u) << "each tap has a touch of its own";
    EXPECT_EQ(seen.front().frame, seen.back().frame) << "all in one frame";
    // The callbacks hold references to locals of this test, while the director lives on in the
    // fixture.
    director().touches().removeListener(listener.get());
}

TEST_F(RunnerTest, BackgroundStopsFramesButTheClockGoesOn) {
    // The launch and 10 frames make 11 before the app leaves. In the background, frames 600 adds
    // 10 s and wait 2.5 adds 2.5 s to the clock, but the frame count stays at 11. The second
    // background finds the app already there and makes no second host call.
    const Played p = play("frames 10\nbackground\nframes 600\nwait 2.5\nbackground\ndump\n"
                          "foreground\nframes 1\ndump\n");
    ASSERT_EQ(p.status, 0) << p.err;
    const auto d = p.dumps;
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0]["frame"], 11);
    EXPECT_NEAR(d[0]["time"].get<double>(), kStart + 11.0 / 60 + 10.0 + 2.5, 1e-6);
    EXPECT_EQ(d[0]["background"], true);
    EXPECT_EQ(d[0]["audio"]["bgmPlaying"], false);
    ASSERT_EQ(d[0]["host"].size(), 1u) << "one trip to the background, before the story: one cancel";
    EXPECT_EQ(d[0]["host"][0], nlohmann::json::parse(R"(["cancelLocalNotification","","","",0,0,0])"));
    EXPECT_EQ(d[1]["frame"], 12);
    EXPECT_EQ(d[1]["background"], false);
    EXPECT_EQ(d[1]["audio"]["bgmPlaying"], true) << "music is on: it resumes";
    EXPECT_TRUE(d[1]["host"].empty()) << "calls are reported once";
}

TEST_F(RunnerTest, ClockMovesWithoutFrames) {
    const auto d = play("frames 6\nclock +100\ndump\nclock 1767300000\ndump\nclock -60\ndump\n").dumps;
    ASSERT_EQ(d.size(), 3u);
    EXPECT_NEAR(d[0]["time"].get<double>(), kStart + 7.0 / 60 + 100, 1e-6);
    EXPECT_EQ(d[0]["frame"], 7);
    EXPECT_DOUBLE_EQ(d[1]["time"].get<double>(), 1767300000.0);
    EXPECT_DOUBLE_EQ(d[2]["time"].get<double>(), 1767300000.0 - 60) << "a clock set back is allowed";
}

TEST_F(RunnerTest, SetWritesTheFieldTypedAndSavesIt) {
    const auto d = play("set stamina 3\nset gameClear true\nset lastStaminaChangeTime 1767225000.5\n"
                        "setkey SAVED_KEY_REVIEWD true\nsetkey SAVED_KEY_NOW_SCENE 5\ndump\n")
                       .dumps
                       .at(0);
    EXPECT_EQ(d["player"]["stamina"], 3);
    EXPECT_EQ(d["store"]["SAVED_KEY_STAMINA"], 3) << "saved at once";
    EXPECT_EQ(d["store"]["SAVED_KEY_GAME_CLEAR"], true);
    // The half second must survive: a time kept as a whole number would read 1767225000.
    EXPECT_DOUBLE_EQ(d["store"]["SAVED_KEY_LAST_STAMINA_CHANGE_TIME"].get<double>(), 1767225000.5);
    EXPECT_EQ(d["store"]["SAVED_KEY_REVIEWD"], true);
    EXPECT_EQ(d["store"]["SAVED_KEY_NOW_SCENE"], 5);
}

TEST_F(RunnerTest, PressTapsTheFrontMostVisibleLabelOfThatText) {
    useEmptyScreen();
    Base* s = screen();
    ASSERT_NE(s, nullptr);
    auto addLabel = [&](const char* text, float x, float y, eng::Node* parent = nullptr) {
        auto l = eng::Label::createWithSystemFont(text, 30);
        l->setPosition(x, y);
        (parent ? parent : s)->addChild(l);
        return l;
    };
    // The labels differ in position, so the place of the touch tells which was chosen. The hidden
    // and the transparent one are added after the second and would win by order alone if they were
    // not passed over.
    addLabel("开始", 100, 300);
    addLabel("开始", 200, 400);                       // in front of the first
    addLabel("开始", 300, 500)->setVisible(false);    // hidden
    addLabel("开始", 400, 600)->setOpacity(0);        // fully transparent
    auto hiddenParent = eng::Node::create();
    hiddenParent->setVisible(false);
    s->addChild(hiddenParent);
    addLabel("开始", 0, 0, hiddenParent.get());

    std::vector<eng::Vec2> taps;
    auto listener = eng::TouchListener::create();
    listener->onBegan = [&](const eng::Touch& t) {
        taps.push_back(t.location);
        return false;
    };
    director().touches().addListener(listener, kBeforeEveryone);
    ASSERT_EQ(play("press 开始\nframes 1\n").status, 0);
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_NEAR(taps[0].x, 200, 0.01);
    EXPECT_NEAR(taps[0].y, 400, 0.01);

    const auto texts = play("dump\n").dumps.at(0)["texts"];
    int shownOnes = 0;
    for (const auto& t : texts) shownOnes += t["text"] == "开始";
    EXPECT_EQ(shownOnes, 2) << "hidden, transparent and hidden-parent labels are not visible texts";

    // A text that is not on show ends the run with a status of its own, apart from that of a bad
    // line, so a caller can tell a faulty script from a screen that differs.
    const Played missing = play("press 没有这个\n");
    EXPECT_EQ(missing.status, Runner::EXIT_NO_SUCH_TEXT);
    EXPECT_NE(missing.err.find("没有这个"), std::string::npos);
    director().touches().removeListener(listener.get());
}

TEST_F(RunnerTest, DumpCountsShownLettersAndListsFrontToBack) {
    useEmptyScreen();
    Base* s = screen();
    auto back = eng::Label::createWithSystemFont("back", 20);
    auto typed = eng::Label::createWithSystemFont("你好世界", 20);
    s->addChild(back, 1);
    s->addChild(typed, 2);
    // One letter hidden and one transparent leave 4 - 2 = 2 shown. The count goes by character,
    // not by UTF-8 byte, of which this text has 12.
    typed->getLetter(2)->setVisible(false);
    typed->getLetter(3)->setOpacity(0);
    const auto texts = play("dump\n").dumps.at(0)["texts"];
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0]["text"], "你好世界");
    EXPECT_EQ(texts[0]["shown"], 2);
    EXPECT_EQ(texts[1]["text"], "back");
    EXPECT_EQ(texts[1]["shown"], 4);
}

// Opened by the test; records what the player confirmed.
class ConfirmedText : public eng::ui::EditBoxDelegate {
public:
    void editBoxReturn(eng::ui::EditBox* box) override { confirmed.push_back(box->getText()); }
    std::vector<std::string> confirmed;
};

TEST_F(RunnerTest, TextTypesIntoTheOpenBoxAndConfirms) {
    useEmptyScreen();
    ConfirmedText delegate;
    auto box = eng::ui::EditBox::create({470, 70}, "");
    box->setDelegate(&delegate);
    screen()->addChild(box);
    box->openKeyboard();

    ASSERT_EQ(play("type 小明x\nkey backspace\nframes 1\n").status, 0);
    EXPECT_EQ(box->getText(), "小明");
    EXPECT_TRUE(box->isEditing()) << "type does not confirm";
    EXPECT_TRUE(delegate.confirmed.empty());

    // Emptied so that the next confirmation holds only what text enters; otherwise the first name
    // would stand before it.
    box->setText("");
    ASSERT_EQ(play("text 小红🌸\nframes 1\n").status, 0);
    EXPECT_EQ(delegate.confirmed, std::vector<std::string>{"小红🌸"});
    EXPECT_TRUE(box->isEditing()) << "Enter confirms; the box still takes typing";
    // The box stays on the screen after this test's local delegate is gone, so the link is cut
    // first.
    box->setDelegate(nullptr);
}

TEST_F(RunnerTest, SameScriptAndSeedPlayTheSame) {
    // The seed stands first because it is refused once frames have run.
    const std::string script = "seed 7\nframes 40\ntap 320 568\nframes 20\nbackground\ndump\n";
    const std::string first = play(script).out;
    TempDir another;
    // The first run stored data in its folder, and the dump prints the store, so the second run
    // needs an empty folder to start level.
    start(another.path());
    EXPECT_EQ(play(script).out, first);
    // The game goes before its save folder: another is removed at the end of this scope, the
    // fixture's game_ only later.
    game_.reset();
}

} // namespace

