// The window mode: a real SDL window (X11 when there is a display, else SDL's own offscreen video
// driver), the design shown whole with bars, the life cycle, and a clear refusal without display.
#include "engine/label.h"
#include "engine/widgets.h"
#include "offscreen_fixture.h"

#include <SDL.h>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <unistd.h>
#include <optional>
#include <string>
#include <vector>

namespace eng::testing {
namespace {

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(WindowMode, WithoutDisplayRefusesWithStatus2AndSaysWhatToDo) {
    ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr);
    // Asked for X11, and left to choose (SDL would fall back to a driver that shows nothing).
    for (const char* driver : {"x11", static_cast<const char*>(nullptr)}) {
        ScopedEnv videoDriver("SDL_VIDEODRIVER", driver);
        SdlError error;
        EXPECT_FALSE(makeSdlEngine(SdlOptions{}, &error)) << (driver ? driver : "any driver");
        EXPECT_EQ(error.exitStatus, kNoDisplayStatus);
        EXPECT_NE(error.message.find("--headless"), std::string::npos) << error.message;
        EXPECT_NE(error.message.find("xvfb-run"), std::string::npos) << error.message;
    }
}

// Records the life cycle and stops and restarts the frame loop as the game does.
class RecordingDelegate : public AppDelegate {
public:
    explicit RecordingDelegate(Engine& e) : e_(e) {}
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {
        calls.push_back("background");
        e_.director().stopAnimation();
    }
    void applicationWillEnterForeground() override {
        calls.push_back("foreground");
        e_.director().startAnimation();
    }
    std::vector<std::string> calls;

private:
    Engine& e_;
};

class Window : public ::testing::Test {
protected:
    void SetUp() override {
        // Under xvfb-run (or on a desktop) a real X window; otherwise SDL's offscreen driver, with
        // SDL's own software renderer (the driver has no GPU; trying one loads and unloads EGL).
        if (!std::getenv("DISPLAY")) {
            driver_.emplace("SDL_VIDEODRIVER", "offscreen");
            renderDriver_.emplace("SDL_RENDER_DRIVER", "software");
            framebuffer_.emplace("SDL_FRAMEBUFFER_ACCELERATION", "0");
        }
    }
    // A window of w x h units (0: the first-open size) showing a red design with a blue
    // lower-left quarter and a line of text.
    void open(int w, int h) {
        ASSERT_NO_FATAL_FAILURE(openEngine(w, h));
        auto scene = Scene::create();
        scene->addChild(LayerColor::create({200, 40, 40, 255}));
        scene->addChild(LayerColor::create({40, 40, 200, 255}, 320, 568));
        auto label = Label::createWithTTF("窗口里的设计画面 ★♪", "fonts/rounded-mplus-1c-heavy.ttf", 40);
        label->enableOutline({0, 0, 0, 255}, 3);
        label->setPosition(320, 800);
        scene->addChild(label);
        engine_->director().runWithScene(scene);
    }
    // Writes a picture `name` of w x h whose pixel (x, y) (y down) is `color(x, y)` into the
    // test's own picture folder, which the engines opened after it look in.
    void makePicture(const std::string& name, int w, int h, const std::function<Color4B(int, int)>& color) {
        if (pictures_.empty()) {
            pictures_ = std::filesystem::temp_directory_path() /
                        ("tapstory-window-" + std::to_string(::getpid()) + "-" +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
            std::filesystem::create_directories(pictures_);
        }
        ASSERT_TRUE(writePng(Picture::make(w, h, color), (pictures_ / name).string()));
    }
    // The engine of a window of w x h units (0: the first-open size) on the game's assets and the
    // test's pictures; silent.
    void openEngine(int w, int h) {
        SdlOptions o;
        o.assets = TAPSTORY_ASSETS;
        if (!pictures_.empty()) o.searchPaths = {pictures_.string()};
        o.width = w;
        o.height = h;
        o.audio = false;
        SdlError error;
        engine_ = makeSdlEngine(o, &error);
        ASSERT_TRUE(engine_) << error.message;
    }
    void TearDown() override {
        engine_.reset();
        std::error_code ec;
        if (!pictures_.empty()) std::filesystem::remove_all(pictures_, ec);
    }

    // How long to keep the window open (a screenshot of the display can be taken meanwhile).
    static uint64_t framesToShow() {
        const char* n = std::getenv("TAPSTORY_WINDOW_FRAMES");
        return n ? std::strtoull(n, nullptr, 10) : 10;
    }

    std::optional<ScopedEnv> driver_, renderDriver_, framebuffer_;
    std::unique_ptr<Engine> engine_;
    std::filesystem::path pictures_;
};

TEST_F(Window, ShowsTheWholeDesignWithBars) {
    open(500, 500); // wider than the design's aspect: bars left and right
    EXPECT_EQ(runWindow(*engine_, RunOptions{false, framesToShow(), {}}), 0);
    EXPECT_GE(engine_->director().frameCount(), framesToShow());
    auto pic = captureFrame();
    ASSERT_TRUE(pic);
    ASSERT_EQ(pic->width * 500, pic->height * 500); // square, HiDPI or not
    const int w = pic->width, h = pic->height;
    Letterbox box = Letterbox::fit(w, h);
    ASSERT_GT(box.offsetX, 0);
    const Color4B black{0, 0, 0, 255}, red{200, 40, 40, 255}, blue{40, 40, 200, 255};
    EXPECT_TRUE(near(pic->at(2, h / 2), black, 2)) << pic->at(2, h / 2);         // left bar
    EXPECT_TRUE(near(pic->at(w - 3, h / 2), black, 2)) << pic->at(w - 3, h / 2); // right bar
    EXPECT_TRUE(near(pic->at(w / 2 + 10, 3), red, 2)) << pic->at(w / 2 + 10, 3); // the design's top row
    EXPECT_TRUE(near(pic->at(w / 2 - 10, h - 3), blue, 2))
        << pic->at(w / 2 - 10, h - 3); // lower-left quarter
    EXPECT_TRUE(near(pic->at(w / 2 + 10, h - 3), red, 2)) << pic->at(w / 2 + 10, h - 3);
    if (const char* dir = std::getenv("TAPSTORY_KEEP_PNG")) savePng(std::string(dir) + "/window.png");
}

TEST_F(Window, NineSlicesMeetWithoutSeamsAtAnyScale) {
    // An opaque white picture stretched by nine slices to edges that fall between pixels at every
    // one of these window sizes: no pixel of the red below may show inside it.
    ASSERT_NO_FATAL_FAILURE(makePicture("white.png", 30, 30, [](int, int) { return Color4B{255, 255, 255, 255}; }));
    for (int height : {500, 761, 1003}) {
        SCOPED_TRACE(height);
        ASSERT_NO_FATAL_FAILURE(openEngine(height * 640 / 1136, height));
        auto scene = Scene::create();
        scene->addChild(LayerColor::create({200, 40, 40, 255}));
        auto box = Scale9Sprite::create("white.png", 7.3f, 9.1f, 6.7f, 8.9f);
        box->setContentSize({480.7f, 210.3f});
        box->setPosition(320.37f, 400.61f);
        scene->addChild(box);
        engine_->director().runWithScene(scene);
        EXPECT_EQ(runWindow(*engine_, RunOptions{false, 3, {}}), 0);
        auto pic = captureFrame();
        ASSERT_TRUE(pic);
        const Letterbox fit = Letterbox::fit(pic->width, pic->height);
        // The box less a pixel all round (its outer edges may blend with the red).
        const Vec2 topLeft = fit.toPixels({80.1f + 2, 505.8f - 2}), bottomRight = fit.toPixels({560.6f - 2, 295.5f + 2});
        int red = 0;
        for (int y = int(topLeft.y); y <= int(bottomRight.y); ++y)
            for (int x = int(topLeft.x); x <= int(bottomRight.x); ++x)
                red += !near(pic->at(x, y), {255, 255, 255, 255}, 8);
        EXPECT_EQ(red, 0) << "pixels of the red below showing through the box";
        engine_.reset();
    }
}

TEST_F(Window, APictureMostlyOfClearSpaceShowsItsInkInPlace) {
    // A 200 x 300 picture, clear but for a box from (60, 90) to (140, 210) (y down), green left of
    // x 80 and blue right of it, drawn at twice its size around the design's centre, and turned:
    // the box where it belongs, each half on its side.
    ASSERT_NO_FATAL_FAILURE(makePicture("figure.png", 200, 300, [](int x, int y) {
        const bool ink = x >= 60 && x < 140 && y >= 90 && y < 210;
        return !ink ? Color4B{0, 0, 0, 0} : x < 80 ? Color4B{40, 200, 40, 255} : Color4B{40, 40, 200, 255};
    }));
    ASSERT_NO_FATAL_FAILURE(openEngine(640, 1136));
    auto scene = Scene::create();
    scene->addChild(LayerColor::create({200, 40, 40, 255}));
    auto figure = Sprite::create("figure.png");
    figure->setPosition(320, 568);
    figure->setScale(2);
    scene->addChild(figure);
    auto turned = Sprite::create("figure.png");
    turned->setPosition(320, 200);
    turned->setRotation(90);
    scene->addChild(turned);
    engine_->director().runWithScene(scene);
    EXPECT_EQ(runWindow(*engine_, RunOptions{false, 3, {}}), 0);
    auto pic = captureFrame();
    ASSERT_TRUE(pic);
    const Letterbox fit = Letterbox::fit(pic->width, pic->height);
    auto at = [&](float x, float y) {
        const Vec2 p = fit.toPixels({x, y});
        return pic->at(int(p.x), int(p.y));
    };
    const Color4B green{40, 200, 40, 255}, blue{40, 40, 200, 255}, red{200, 40, 40, 255};
    // Scaled: the box spans x 240..400 and y 448..688 (y up) in design units, green to x 280.
    EXPECT_TRUE(near(at(260, 568), green, 8)) << at(260, 568);
    EXPECT_TRUE(near(at(300, 568), blue, 8)) << at(300, 568);
    EXPECT_TRUE(near(at(250, 460), green, 8)) << at(250, 460);
    EXPECT_TRUE(near(at(390, 678), blue, 8)) << at(390, 678);
    EXPECT_TRUE(near(at(230, 568), red, 8)) << at(230, 568);
    EXPECT_TRUE(near(at(320, 700), red, 8)) << at(320, 700);
    // Turned a quarter clockwise: 120 wide and 80 high around (320, 200), green above y 220.
    EXPECT_TRUE(near(at(320, 232), green, 8)) << at(320, 232);
    EXPECT_TRUE(near(at(320, 200), blue, 8)) << at(320, 200);
    EXPECT_TRUE(near(at(265, 232), green, 8)) << at(265, 232);
    EXPECT_TRUE(near(at(375, 180), blue, 8)) << at(375, 180);
    EXPECT_TRUE(near(at(320, 250), red, 8)) << at(320, 250);
}

TEST_F(Window, FirstOpenFitsTheDisplaysUsableHeight) {
    open(0, 0);
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
    int w = 0, h = 0;
    SDL_Window* window = nullptr; // the only window there is
    for (Uint32 id = 1; id < 100 && !window; ++id)
        window = SDL_GetWindowFromID(id);
    ASSERT_TRUE(window);
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_LE(h, usable.h);
    EXPECT_GE(h, usable.h - 60);
    EXPECT_NEAR(double(w) / h, 640.0 / 1136.0, 0.01);
}

TEST_F(Window, LosingFocusAndClosingRunTheLifeCycle) {
    open(500, 500);
    RecordingDelegate delegate(*engine_);
    engine_->setDelegate(&delegate);
    auto push = [](Uint8 windowEvent) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = windowEvent;
        SDL_PushEvent(&e);
    };
    push(SDL_WINDOWEVENT_FOCUS_LOST);
    push(SDL_WINDOWEVENT_FOCUS_GAINED);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(runWindow(*engine_), 0); // returns once closed
    ASSERT_GE(delegate.calls.size(), 3u);
    const std::vector<std::string> tail(delegate.calls.end() - 3, delegate.calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"background", "foreground", "background"}));
    EXPECT_FALSE(engine_->director().isAnimating()) << "closed: the frame loop is stopped";
    engine_->setDelegate(nullptr);
}

} // namespace
} // namespace eng::testing
