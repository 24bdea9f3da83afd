// A window session recorded and replayed: the game runs in a real SDL window (X11 under xvfb-run,
// else SDL's offscreen video driver) with the recorder on, driven by synthetic SDL events (mouse
// presses and drags, typed text, keys, focus lost and regained, the close); the built game then
// replays the recording headless, and its final dump must equal the window's final state.
#include "window_session.h"

namespace {

using namespace e2e;

TEST(RecordAndReplay, AWindowSessionOfSyntheticInputReplaysHeadlessToTheSameState) {
    WindowDrivers drivers;

    const RecordedSession session;

    nlohmann::json atEnd;
    {
        std::ofstream recording(session.recordingFile);
        WindowSession w(session.assets, session.windowSave, recording);
        ASSERT_TRUE(w.ok());

        // The first launch opens the story; its first row asks for the hero's name.
        w.run(110);
        nlohmann::json d = w.dump();
        ASSERT_EQ(d["scene"], "StoryScene");
        ASSERT_TRUE(d["popup"].is_object() && d["popup"]["edit"].is_object()) << d["popup"].dump();
        WindowSession::type("小明x");
        WindowSession::key(SDLK_BACKSPACE);
        w.run(3);
        ASSERT_EQ(w.dump()["popup"]["edit"]["text"], "小明") << "typed, and one letter taken back";
        WindowSession::key(SDLK_RETURN); // confirms the name as 确认 does
        w.run(20);
        ASSERT_TRUE(w.clickText("确定")) << w.dump()["popup"].dump();
        w.run(20);
        // The greeting types itself; a click completes it, the next ends the chapter.
        w.click({320, 700});
        w.run(5);
        w.click({320, 700});
        w.run(60);
        ASSERT_EQ(w.dump()["scene"], "MainScene");

        // A drag across the room, a tap on the character, and a press held while the window
        // loses focus for an hour.
        w.mouse(SDL_MOUSEBUTTONDOWN, {100, 500});
        w.run(2);
        w.mouse(SDL_MOUSEMOTION, {150, 520});
        w.run(1);
        w.mouse(SDL_MOUSEMOTION, {200, 540});
        w.mouse(SDL_MOUSEBUTTONUP, {200, 540});
        w.run(3);
        w.click({320, 600});
        w.run(30);
        w.mouse(SDL_MOUSEBUTTONDOWN, {320, 650});
        w.run(2);
        w.awayForAnHour();
        w.run(20);
        WindowSession::close();
        w.run(0);
        w.finish();
        atEnd = w.dump(true);
        EXPECT_EQ(atEnd["player"]["userName"], "小明");
        EXPECT_GT(atEnd["time"].get<double>(), 1767225600.5 + 3600) << "the hour away is on the clock";
    }

    const std::string text = session.recording();
    for (const char* line : {"\nseed 20260101\n", "\nclock 1767225600.5\n", "\ntype 小明x\n", "\nkey backspace\n",
                             "\nkey enter\n", "\nup -10000 -10000\n", "\nbackground\n", "\nclock +3600",
                             "\nforeground\n", "\ndump\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << "no line " << line << " in\n" << text;
    }
    EXPECT_NE(text.find("\nmove "), std::string::npos) << text;

    const nlohmann::json replayed = session.replay();
    ASSERT_TRUE(replayed.contains("time"));
    EXPECT_NEAR(replayed["time"].get<double>(), atEnd["time"].get<double>(), 1e-6);
    expectSameState(atEnd, replayed, text);
}

} // namespace
