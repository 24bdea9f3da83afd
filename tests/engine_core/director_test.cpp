// The director: scene changes at once and through a fade, what runs and what is drawn on each
// frame of a change, input delivery, and stopping the frame loop.
#include "fixture.h"

namespace eng::testing {
namespace {

using Lines = std::vector<std::string>;

// A scene that writes its hooks and each time it is drawn.
class LoggedScene : public Scene {
public:
    // The log must outlive the scene, which keeps a bare pointer to it and writes there from its
    // hooks. The call to make is qualified with eng:: because this function's own name hides the
    // other one inside the class.
    static Ptr<LoggedScene> make(const std::string& name, Lines* log) {
        auto s = eng::make<LoggedScene>();
        s->setName(name);
        s->log_ = log;
        return s;
    }
    // Entering logs after the base class has done its work and leaving logs before it, so both
    // lines are written while the base class counts the scene as entered.
    void onEnter() override {
        Scene::onEnter();
        log_->push_back(getName() + " enter");
    }
    void onExit() override {
        log_->push_back(getName() + " exit");
        Scene::onExit();
    }
    // Nothing is sent to the renderer, so the batches it records come from the director alone. The
    // overlay test relies on this when it expects exactly one batch.
    void draw(Renderer&, const DrawState&) override { log_->push_back(getName() + " drawn"); }
    Lines* log_ = nullptr;
};

// Runs an engine on a recording renderer and turns what happens in a frame into a list of lines.
// Tests compare whole lists, so they check the order of events as well as their presence.
class DirectorTest : public ::testing::Test {
protected:
    DirectorTest() : engine_(std::make_unique<DrawingPlatform>(&renderer_)) {}
    Director& director() { return engine_.director(); }
    // Steps one frame and returns what was logged during it.
    Lines frame() {
        // Cleared first, so lines written between two frames do not show up in the result. A test
        // that cares about those reads log directly before stepping.
        log.clear();
        director().stepFrame();
        return log;
    }
    // The event is only queued here; listeners hear of it during the next stepFrame that runs.
    void touch(InputEvent::Type type) {
        InputEvent e;
        e.type = type;
        e.pos = {100, 100};
        director().queueInput(e);
    }
    // Claiming a touch does not hide it from other listeners: at the end of the fade test a single
    // press reaches both "fixed" and "b".
    Ptr<TouchListener> claimer(const std::string& name) {
        auto l = TouchListener::create();
        l->onBegan = [this, name](const Touch&) {
            log.push_back(name + " touched");
            return true;
        };
        return l;
    }

    Lines log; // outlives the engine: scenes still write to it when it goes
    RecordingRenderer renderer_;
    // Declared last, so it is built after the renderer whose address its platform receives, and
    // destroyed before it.
    Engine engine_;
};

TEST_F(DirectorTest, FirstSceneEntersOnTheFirstFrameAndIsDrawn) {
    EXPECT_EQ(director().getRunningScene(), nullptr);
    director().runWithScene(LoggedScene::make("a", &log));
    ASSERT_NE(director().getRunningScene(), nullptr);
    // The scene can already be fetched before the first frame, but it has not entered, so
    // isRunning() is what tells the two states apart.
    EXPECT_FALSE(director().getRunningScene()->isRunning());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(frame(), (Lines{"a enter", "a drawn"}));
    EXPECT_EQ(director().getRunningScene()->getName(), "a");
    EXPECT_EQ(frame(), (Lines{"a drawn"}));
}

TEST_F(DirectorTest, ImmediateReplaceExitsTheOldBeforeTheNewEnters) {
    director().runWithScene(LoggedScene::make("a", &log));
    frame();
    director().replaceScene(LoggedScene::make("b", &log));
    // Until the next frame the old scene remains the running one, so code that runs after
    // replaceScene in the same frame still works with "a".
    EXPECT_EQ(director().getRunningScene()->getName(), "a");
    EXPECT_TRUE(director().isSceneChangePending());
    EXPECT_EQ(frame(), (Lines{"a exit", "b enter", "b drawn"}));
    EXPECT_FALSE(director().isSceneChangePending());
}

// A one-second fade takes 60 frames: 30 into the colour over the old scene, 30 out of it over the
// new one. Both scenes are running from the first frame to the last, and getRunningScene() already
// returns the new one.
TEST_F(DirectorTest, FadeBlocksTouchesAndReplacesTheSceneExactlyOnce) {
    auto a = LoggedScene::make("a", &log);
    director().runWithScene(a);
    frame();
    director().touches().addListener(claimer("a"), a.get());
    auto b = LoggedScene::make("b", &log);
    director().touches().addListener(claimer("b"), b.get());
    director().touches().addListener(claimer("fixed"), -1);
    director().replaceScene(b, 1.0f, Color3B::white());
    EXPECT_TRUE(b->getParent() == nullptr && !b->isRunning()); // built, not entered

    touch(InputEvent::Type::TouchDown); // delivered in the frame the fade starts: blocked
    EXPECT_EQ(frame(), (Lines{"b enter", "a drawn"}));
    EXPECT_TRUE(director().isInTransition());
    EXPECT_TRUE(a->isRunning());
    EXPECT_EQ(director().getRunningScene(), b.get());
    EXPECT_EQ(director().transitionColor(), Color3B::white());

    Lines all;
    float peak = 0;
    for (int i = 2; i <= 60; ++i) {
        // The release comes first because the frame before ended with a press. Each frame of the
        // fade thus gets a fresh press that could reach a listener if the block had a gap.
        touch(InputEvent::Type::TouchUp);
        touch(InputEvent::Type::TouchDown);
        for (auto& l : frame())
            all.push_back(l);
        if (i < 60) peak = std::max(peak, director().transitionOverlay());
        // The overlay grows by 1/30 a frame in the first half, so frame 15 shows 0.5 and frame 30
        // the full colour.
        if (i == 15) {
            EXPECT_NEAR(director().transitionOverlay(), 0.5f, 1e-3);
        }
    }
    EXPECT_NEAR(peak, 1.0f, 1e-3);
    EXPECT_FALSE(director().isInTransition());
    EXPECT_EQ(director().transitionOverlay(), 0.0f);
    // a drawn for the first half, b for the second; a exits on the last frame; no touches.
    EXPECT_EQ(std::count(all.begin(), all.end(), "a drawn"), 28); // frames 1 to 29 show a
    // The loop collects frames 2 to 60, which is 59 frames: 28 with a and 31 with b.
    EXPECT_EQ(std::count(all.begin(), all.end(), "b drawn"), 31); // 30 to 60 show b
    EXPECT_EQ(std::count(all.begin(), all.end(), "a exit"), 1);
    EXPECT_EQ(std::count(all.begin(), all.end(), "b enter"), 0);
    // The last entry is "b drawn", so the old scene leaves before the drawing of frame 60, not
    // after it.
    EXPECT_EQ(all[all.size() - 2], "a exit");
    EXPECT_FALSE(a->isRunning());

    touch(InputEvent::Type::TouchUp);
    touch(InputEvent::Type::TouchDown);
    // The listener bound to a is still registered but stays silent, as its scene is no longer
    // running. The one with fixed priority -1 is called before the one bound to a scene.
    EXPECT_EQ(frame(), (Lines{"fixed touched", "b touched", "b drawn"}));
}

// With no old scene on screen there is nothing to fade out from, so the overlay is opaque from
// frame 1 instead of rising step by step.
TEST_F(DirectorTest, ReplaceBeforeTheFirstFrameReplacesTheFirstSceneBeforeItIsDrawn) {
    director().runWithScene(LoggedScene::make("first", &log));
    director().replaceScene(LoggedScene::make("second", &log), 0.5f, Color3B::black());
    Lines all;
    for (int i = 0; i < 14; ++i) { // the first half of 30 frames: only the colour
        for (auto& l : frame())
            all.push_back(l);
        EXPECT_EQ(director().transitionOverlay(), 1.0f) << "frame " << i + 1;
    }
    // "first" leaves no line at all: it neither enters, exits nor is drawn.
    EXPECT_EQ(all, (Lines{"second enter"}));
    // Frame 15 is the middle of the 30. The new scene is drawn from here on, still fully covered,
    // and the 15 frames stepped next bring the fade to its end.
    EXPECT_EQ(frame(), (Lines{"second drawn"}));
    EXPECT_EQ(director().transitionOverlay(), 1.0f);
    for (int i = 0; i < 15; ++i)
        frame();
    EXPECT_FALSE(director().isInTransition());
    EXPECT_EQ(frame(), (Lines{"second drawn"}));
}

TEST_F(DirectorTest, ReplaceDuringAFadeRunsWhenItEndsAndTheLastOneWins) {
    director().runWithScene(LoggedScene::make("a", &log));
    frame();
    // 0.1 s makes a fade of 6 frames with its middle at frame 3. The frame stepped next is the
    // first, so the loop below sees frames 2 to 7: a is drawn in frame 2, b in 3 to 6, and d takes
    // over in frame 7.
    director().replaceScene(LoggedScene::make("b", &log), 0.1f, Color3B::black());
    frame();
    director().replaceScene(LoggedScene::make("c", &log));
    director().replaceScene(LoggedScene::make("d", &log));
    Lines all;
    for (int i = 0; i < 6; ++i)
        for (auto& l : frame())
            all.push_back(l);
    // Six frames of fade (the first was stepped above), then d at once; c never enters.
    EXPECT_EQ(all, (Lines{"a drawn", "b drawn", "b drawn", "b drawn", "a exit", "b drawn", "b exit",
                          "d enter", "d drawn"}));
}

TEST_F(DirectorTest, StoppedLoopRunsNothingButTheWallClockGoesOn) {
    // A virtual clock makes time exact: it starts at 1000 and one stepped frame moves it by
    // kFrameSeconds.
    engine_.setClock(std::make_unique<VirtualClock>(1000));
    auto s = LoggedScene::make("a", &log);
    director().runWithScene(s);
    frame();
    EXPECT_DOUBLE_EQ(engine_.clock().now(), 1000 + Director::kFrameSeconds);
    int fired = 0;
    s->schedule("t", 0, [&](float) { ++fired; });
    s->runAction(act::moveBy(1, {60, 0}));
    director().touches().addListener(claimer("a"), s.get());
    director().stopAnimation();
    // Queued while the loop is stopped, the press is kept rather than dropped. It is delivered in
    // the first frame after startAnimation, as "a touched" shows.
    touch(InputEvent::Type::TouchDown);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(frame().empty());
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(s->getPositionX(), 0);
    EXPECT_EQ(director().frameCount(), 1u);
    // The cast holds because the clock was installed above. Half a minute passes on the clock, yet
    // the timer fires once, the move advances by one frame (60 / 60 = 1) and game time stands at
    // two frames: the pause is not caught up.
    static_cast<VirtualClock&>(engine_.clock()).advance(30);
    director().startAnimation();
    EXPECT_EQ(frame(), (Lines{"a touched", "a drawn"}));
    EXPECT_EQ(fired, 1);
    EXPECT_NEAR(s->getPositionX(), 1, 1e-4);
    EXPECT_NEAR(director().gameTime(), 2 * Director::kFrameSeconds, 1e-12);
}

TEST_F(DirectorTest, TextAndKeysGoToTheTextHandlerAndTheKeysItLeavesToTheKeyHandler) {
    director().runWithScene(LoggedScene::make("a", &log));
    Lines got, keys;
    auto queueKey = [&](InputEvent::Key k) {
        InputEvent key;
        key.type = InputEvent::Type::Key;
        key.key = k;
        director().queueInput(key);
    };
    director().keyHandler = [&](InputEvent::Key k) { keys.push_back(k == InputEvent::Key::Enter ? "enter" : "other"); };
    queueKey(InputEvent::Key::Enter);
    frame();
    EXPECT_EQ(keys, Lines{"enter"}) << "no text field open: the key goes to the game";

    keys.clear();
    // The return value says whether the field used the event. A key answered with false goes on to
    // keyHandler, so Enter reaches the game although a field is open.
    director().textInputHandler = [&](const InputEvent& e) {
        got.push_back(e.text);
        return e.type != InputEvent::Type::Key || e.key == InputEvent::Key::Backspace;
    };
    InputEvent text;
    text.type = InputEvent::Type::Text;
    text.text = "你好";
    director().queueInput(text);
    queueKey(InputEvent::Key::Backspace);
    queueKey(InputEvent::Key::Enter);
    frame();
    EXPECT_EQ(got, (Lines{"你好", "", ""}));
    EXPECT_EQ(keys, Lines{"enter"}) << "the field took the text and Backspace and left Enter";

    keys.clear();
    director().textInputHandler = nullptr;
    // The frame stepped next starts the fade, so the Escape queued after it arrives well inside
    // the 60 frames.
    director().replaceScene(LoggedScene::make("b", &log), 1.0f, {0, 0, 0});
    frame();
    ASSERT_TRUE(director().isInTransition());
    queueKey(InputEvent::Key::Escape);
    frame();
    EXPECT_TRUE(keys.empty()) << "no key reaches anyone during a fade";
}

TEST_F(DirectorTest, FadeOverlayIsDrawnOverTheScene) {
    director().runWithScene(LoggedScene::make("a", &log));
    frame();
    director().replaceScene(LoggedScene::make("b", &log), 1.0f, {255, 0, 0});
    for (int i = 0; i < 15; ++i)
        frame();
    // Drops the batches of the first 15 frames, leaving those of frame 16 to be examined.
    renderer_.batches.clear();
    frame();
    ASSERT_EQ(renderer_.batches.size(), 1u);
    const auto& overlay = renderer_.batches[0];
    EXPECT_EQ(overlay.texture, nullptr);
    ASSERT_EQ(overlay.vertices.size(), 6u);
    // The alpha follows from the frame: 16 / 30 * 255 = 136.
    EXPECT_EQ(overlay.vertices[0].color, Color4B(255, 0, 0, 136)); // 16 of 30 frames into the dark
    // Six vertices are two triangles without a texture, and the last one lies on the far corner of
    // the 640 by 1136 design area, so the colour covers the whole scene.
    EXPECT_EQ(overlay.vertices[5].pos, Vec2(640, 1136));
}

} // namespace
} // namespace eng::testing
