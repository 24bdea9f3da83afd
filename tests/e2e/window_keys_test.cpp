// The keyboard in the real window loop, through synthetic SDL key events: Enter confirming the
// name box, Escape taking a popup's cancel, Space and Enter acting as a tap on the story, Escape
// closing the stage panel, a tutorial, the help and gallery screens and nothing else, and F11 or
// Alt+Enter switching fullscreen, the choice kept for the next start. A recorded session of keys
// replays headless to the same state.
#include "window_session.h"

#include "core/EventNames.h"
#include "core/SceneManager.h"
#include "scenes/Base.h"
#include "core/PopupParams.h"
#include "scenes/Tutorial.h"

namespace {

using namespace e2e;
using SM = SceneManager;

Base* screen(eng::Engine& e) { return Base::screenOf(e.director().getRunningScene()); }

TEST(WindowKeys, NameTheHeroAndReadTheStoryWithTheKeyboardAloneAndReplayIt) {
    WindowDrivers drivers;
    const RecordedSession session;

    nlohmann::json atEnd;
    {
        std::ofstream recording(session.recordingFile);
        WindowSession w(session.assets, session.windowSave, recording);
        ASSERT_TRUE(w.ok());
        w.run(110);
        ASSERT_TRUE(w.dump()["popup"]["edit"].is_object());

        WindowSession::type("小明");
        WindowSession::key(SDLK_ESCAPE); // the name popup has no cancel: nothing happens
        w.run(3);
        nlohmann::json popup = w.dump()["popup"];
        ASSERT_TRUE(popup["edit"].is_object()) << popup.dump();
        EXPECT_EQ(popup["edit"]["text"], "小明");
        EXPECT_EQ(popup["edit"]["editing"], true) << "after Escape the box still takes typing";
        WindowSession::type("x");
        WindowSession::key(SDLK_BACKSPACE);
        WindowSession::key(SDLK_RETURN); // confirms as 确认 does
        w.run(20);
        popup = w.dump()["popup"];
        ASSERT_EQ(popup["buttons"], (nlohmann::json{"更正", "确定"})) << popup.dump();
        EXPECT_NE(popup["message"].get<std::string>().find("小明"), std::string::npos);

        WindowSession::key(SDLK_RETURN); // a popup without a box has no default button
        w.run(3);
        EXPECT_EQ(w.dump()["popup"]["buttons"], (nlohmann::json{"更正", "确定"}));
        WindowSession::key(SDLK_ESCAPE); // the cancel button: 更正, the name is asked again
        w.run(20);
        popup = w.dump()["popup"];
        ASSERT_TRUE(popup["edit"].is_object()) << popup.dump();
        WindowSession::type("小红");
        w.run(2);
        EXPECT_EQ(w.dump()["popup"]["edit"]["text"], "小红") << "the new box takes typing at once";
        WindowSession::key(SDLK_KP_ENTER);
        w.run(20);
        ASSERT_TRUE(w.clickText("确定"));
        w.run(10);

        // The greeting types itself; Space completes it, Enter ends the chapter.
        nlohmann::json story = w.dump()["screen"];
        ASSERT_TRUE(story["line"].is_object()) << story.dump();
        const std::string line = story["line"]["text"];
        ASSERT_LT(story["line"]["shown"].get<int>(), static_cast<int>(eng::utf8ToCodepoints(line).size()));
        WindowSession::key(SDLK_SPACE);
        w.run(2);
        story = w.dump()["screen"];
        EXPECT_EQ(story["line"]["shown"].get<int>(), static_cast<int>(eng::utf8ToCodepoints(line).size()));
        EXPECT_EQ(story["rowIndex"], 1) << "one key, one tap";
        WindowSession::key(SDLK_RETURN);
        w.run(60);
        EXPECT_EQ(w.dump()["scene"], "MainScene");
        WindowSession::close();
        w.run(0);
        w.finish();
        atEnd = w.dump(true);
        EXPECT_EQ(atEnd["player"]["userName"], "小红");
    }

    const std::string text = session.recording();
    for (const char* line : {"\nkey escape\n", "\nkey enter\n", "\nkey space\n"})
        EXPECT_NE(text.find(line), std::string::npos) << "no line " << line << " in\n" << text;
    expectSameState(atEnd, session.replay(), text);
}

TEST(WindowKeys, EscapeClosesWhatHasACloseOrCancelAndNothingElse) {
    WindowDrivers drivers;
    Scratch scratch;
    const fs::path save = scratch.path / "save";
    fs::create_directories(save);
    std::ostringstream recording;
    WindowSession w(TAPSTORY_ASSETS, save, recording);
    ASSERT_TRUE(w.ok());
    w.run(60); // the launch's own scene change first
    // A player with every name, at the third character, at home.
    PlayerData* pd = PlayerData::getInstance();
    pd->userName = "小明";
    pd->charaAName = "小红";
    pd->charaBName = "小兰";
    pd->charaId = 3;
    pd->storyId = 3;
    PlayerData::save();
    SM::gotoScene(SM::SCENE_MAIN, SM::SCENE_BATTLE);
    w.run(80);
    ASSERT_EQ(w.dump()["scene"], "MainScene");

    auto escape = [&](int frames = 3) {
        WindowSession::key(SDLK_ESCAPE);
        w.run(frames);
        return w.dump();
    };
    // Nothing open: nothing happens.
    nlohmann::json d = escape();
    EXPECT_EQ(d["scene"], "MainScene");
    EXPECT_TRUE(d["popup"].is_null());

    // The stage panel closes, and the menus answer again.
    screen(w.engine())->isMenuEnabled = false;
    screen(w.engine())->eventFromView("onSelectStage", nullptr);
    w.run(2);
    ASSERT_EQ(w.dump()["screen"]["stagePanel"], true);
    d = escape();
    EXPECT_EQ(d["screen"]["stagePanel"], false);
    EXPECT_EQ(d["screen"]["isMenuEnabled"], true);

    // A popup with a cancel button takes it; one with a single button stays.
    const int stamina = pd->stamina;
    screen(w.engine())->eventFromView("onGotoBattle", nullptr);
    w.run(10);
    ASSERT_EQ(w.dump()["popup"]["buttons"], (nlohmann::json{"取消", "OK"}));
    d = escape(10);
    EXPECT_TRUE(d["popup"].is_null());
    EXPECT_EQ(d["scene"], "MainScene");
    EXPECT_EQ(pd->stamina, stamina) << "cancelled: no stamina spent";
    auto one = PopupParams::create();
    one->message = "一个按钮";
    one->positiveLabel = "OK";
    one->buttonCount = 1;
    screen(w.engine())->showPopup(one);
    w.run(3);
    d = escape();
    EXPECT_EQ(d["popup"]["buttons"], (nlohmann::json{"OK"})) << "no cancel: it stays";
    ASSERT_TRUE(w.clickText("OK"));
    w.run(5);

    // A tutorial of several pages outside the help screen closes only on its last page.
    Base* home = screen(w.engine());
    home->isTutorial = true;
    Tutorial::showTutorial(home, 1, 2, events::TUTORIAL_CLOSED);
    w.run(3);
    d = escape();
    ASSERT_TRUE(d["screen"]["tutorial"].is_object()) << "its close is not open yet";
    Tutorial::of(home)->pageView.lock()->scrollToPage(1);
    w.run(40);
    ASSERT_EQ(w.dump()["screen"]["tutorial"]["closeEnabled"], true);
    d = escape();
    EXPECT_TRUE(d["screen"]["tutorial"].is_null());
    EXPECT_EQ(d["screen"]["isTutorial"], false) << "the screen heard the close";

    // The help screen: Escape closes its tutorial first, then the screen itself.
    SM::gotoScene(SM::SCENE_HELP, SM::SCENE_MAIN);
    w.run(60);
    ASSERT_EQ(w.dump()["scene"], "Help");
    Tutorial::showTutorial(screen(w.engine()), 6, 3, events::TUTORIAL_CLOSED);
    w.run(3);
    d = escape();
    EXPECT_TRUE(d["screen"]["tutorial"].is_null()) << "on the help screen every page may close";
    EXPECT_EQ(d["scene"], "Help");
    d = escape(60);
    EXPECT_EQ(d["scene"], "MainScene");
    EXPECT_EQ(w.engine().store().getInt("SAVED_KEY_AGO_SCENE"), SM::SCENE_HELP);

    SM::gotoScene(SM::SCENE_GALLERY, SM::SCENE_MAIN);
    w.run(60);
    ASSERT_EQ(w.dump()["scene"], "Gallery");
    d = escape(60);
    EXPECT_EQ(d["scene"], "MainScene");
    EXPECT_EQ(w.engine().store().getInt("SAVED_KEY_AGO_SCENE"), SM::SCENE_GALLERY);
    WindowSession::close();
    w.run(0);
}

TEST(WindowKeys, F11AndAltEnterSwitchFullscreenAndTheChoiceIsKeptForTheNextStart) {
    WindowDrivers drivers;
    Scratch scratch;
    const fs::path assets = assetsWithShortStory(scratch.path);
    const fs::path save = scratch.path / "save", state = scratch.path / "config" / "window.ini";
    fs::create_directories(save);
    {
        std::ostringstream recording;
        WindowSession w(assets, save, recording, state);
        ASSERT_TRUE(w.ok());
        w.run(110);
        EXPECT_FALSE(eng::isFullscreen());
        WindowSession::key(SDLK_F11);
        w.run(5);
        EXPECT_TRUE(eng::isFullscreen());
        WindowSession::key(SDLK_RETURN, KMOD_LALT); // back to the window, and no Enter for the game
        w.run(5);
        EXPECT_FALSE(eng::isFullscreen());
        nlohmann::json popup = w.dump()["popup"];
        EXPECT_TRUE(popup["edit"].is_object()) << "Alt+Enter did not confirm the name: " << popup.dump();
        WindowSession::key(SDLK_RETURN, KMOD_RALT);
        w.run(5);
        EXPECT_TRUE(eng::isFullscreen());
        // Letterboxed as the window is: the whole design shows, bars where the aspect differs.
        const auto frame = eng::captureFrame();
        ASSERT_TRUE(frame);
        const eng::Letterbox box = eng::Letterbox::fit(frame->width, frame->height);
        EXPECT_NEAR(box.scale * 1136, std::min<float>(frame->height, frame->width * 1136.0f / 640), 1.0f);
        WindowSession::close();
        w.run(0);
    }
    ASSERT_TRUE(fs::exists(state));
    std::ostringstream recording;
    WindowSession again(assets, save, recording, state);
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(eng::isFullscreen()) << "the next start opens as the player left it";
    WindowSession::key(SDLK_F11);
    again.run(3);
    EXPECT_FALSE(eng::isFullscreen());
    WindowSession::close();
    again.run(0);
}

} // namespace
