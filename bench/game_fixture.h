#pragma once
// The whole game on the shipped assets, started as a scripted run starts it (runner/Launch.h),
// for benchmarks of its screens: headless (logic only, the null backend) or offscreen (every
// frame drawn by SDL's software renderer). The save lives in a scratch folder on disk, so that a
// save costs what it costs in play. The player has her three names and has seen every tutorial,
// so that screens come straight to their play.
#include "core/SceneManager.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "runner/Launch.h"
#include "runner/StateDump.h"
#include "scenes/Base.h"
#include "scratch_folder.h"

#include <memory>
#include <sstream>
#include <string>

namespace bench {

class GameFixture {
public:
    static constexpr int kTutorials = 5;

    explicit GameFixture(LaunchOptions::Mode mode) {
        eng::log::setLevel(eng::log::Level::Error);
        LaunchOptions o;
        o.mode = mode;
        o.assets = TAPSTORY_ASSETS;
        o.saveDir = save_.path();
        game_ = ScriptedGame::create(o, &error_);
        if (!game_) return;
        std::string setUp = "set userName 小明\nset charaAName 小红\nset charaBName 小蓝\n";
        for (int n = 1; n <= kTutorials; ++n)
            setUp += "setkey SAVED_KEY_TUTORIAL" + std::to_string(n) + " true\n";
        play(setUp);
    }
    GameFixture(const GameFixture&) = delete;
    GameFixture& operator=(const GameFixture&) = delete;

    // False, with the reason in error(), when the game could not start or a command failed.
    bool ok() const { return game_ && error_.empty(); }
    const std::string& error() const { return error_; }

    // Runs runner commands (one a line, as in a script).
    bool play(const std::string& script) {
        if (!game_) return false;
        std::istringstream in(script);
        std::ostringstream out, err;
        if (game_->runner().run(in, out, err) != Runner::EXIT_OK) error_ = err.str();
        return error_.empty();
    }

    // Goes to a screen as the game does, through the scene manager and its fade, and runs frames
    // until the fade is over. The screen, or null when it did not come on.
    Base* go(int sceneId, int agoSceneId = SceneManager::SCENE_MAIN) {
        if (!ok()) return nullptr;
        // A change under way (the launch's first screen coming on) would make this one ignored.
        settle();
        SceneManager::gotoScene(sceneId, agoSceneId);
        director().stepFrame();
        settle();
        return screen();
    }

    Base* screen() { return newestScreen(director()); }
    // Runs frames until no scene change is under way.
    void settle() {
        eng::Director& d = director();
        for (int i = 0; i < 600 && (d.isInTransition() || d.isSceneChangePending()); ++i)
            d.stepFrame();
    }
    eng::Engine& engine() { return game_->engine(); }
    eng::Director& director() { return engine().director(); }
    void frames(int count) {
        for (int i = 0; i < count; ++i)
            director().stepFrame();
    }
    // A tap at a design point, delivered in the next frame.
    void tap(eng::Vec2 at) {
        eng::InputEvent e;
        e.touchId = nextTouch_++;
        e.pos = at;
        e.type = eng::InputEvent::Type::TouchDown;
        director().queueInput(e);
        e.type = eng::InputEvent::Type::TouchUp;
        director().queueInput(e);
    }

private:
    ScratchFolder save_;
    std::string error_;
    std::unique_ptr<ScriptedGame> game_;
    int nextTouch_ = 1000;
};

} // namespace bench
