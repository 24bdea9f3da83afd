#pragma once
// The director: design resolution, the running scene and its transitions, and the frame.
// Each frame, in order: start a requested scene change; deliver queued input; run scheduled
// callbacks (per-frame updates first, then timers, each in order of scheduling); step actions;
// advance the transition; draw; release the nodes removed during the frame.
#include "engine/node.h"
#include "engine/platform.h"
#include "engine/touch.h"

#include <functional>
#include <memory>

namespace eng {

class Scheduler;
class ActionManager;
class Engine;

class Director {
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    Director();
    ~Director();

    void setDesignResolution(float w, float h);
    Size getVisibleSize() const { return design_; }
    Vec2 getVisibleOrigin() const { return {0, 0}; }

    // Scene changes take effect at the start of the next frame; of several requested before it
    // (or during a transition), the last one wins.
    void runWithScene(Ptr<Scene> s);
    void replaceScene(Ptr<Scene> s);
    // The old scene fades to the colour in the first half, the new one appears in the second. The
    // new scene enters when the fade starts, the old one exits when it ends.
    void replaceScene(Ptr<Scene> s, float fadeDuration, Color3B fadeColor);
    // The scene the game is in: during a fade, the incoming one; before the first frame, the
    // first scene (not running yet).
    Scene* getRunningScene() const;
    bool isInTransition() const;
    // A change was requested and has not started yet.
    bool isSceneChangePending() const;

    // Frame loop on and off (the app in the background). The wall clock goes on.
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return animating_; }

    // Runs exactly one frame of 1/60 s (does nothing while stopped). It draws through the
    // platform's renderer when there is one; presenting is left to the loop that calls it.
    void stepFrame();
    uint64_t frameCount() const { return frames_; }
    double gameTime() const { return frames_ * kFrameSeconds; }

    // Input queued for the start of the next frame.
    void queueInput(const InputEvent& e);
    // Text and key events go first to the open text field, which returns whether it took them
    // (it takes all text and the keys it edits with); a key it leaves, or any key while no field
    // is open, goes on to keyHandler, the game's keyboard shortcuts. Keys during a scene
    // transition reach no one, as touches do not.
    std::function<bool(const InputEvent&)> textInputHandler;
    std::function<void(InputEvent::Key)> keyHandler;

    Scheduler& scheduler() { return *scheduler_; }
    ActionManager& actions() { return *actions_; }
    TouchDispatcher& touches() { return touches_; }

    // Nodes removed during a frame are kept alive until the frame ends.
    void releaseLater(Ptr<Node> n);

    // Visible in the dump: the fade colour drawn over everything during a transition (0..1 alpha).
    float transitionOverlay() const;
    Color3B transitionColor() const;

private:
    friend class Engine;
    void startSceneChange();
    void advanceTransition();
    void deliverInput();
    void draw();
    void releaseAll();
    Engine* engine_ = nullptr;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actions_;
    TouchDispatcher touches_;
    Size design_{640, 1136};
    bool animating_ = true;
    uint64_t frames_ = 0;
};

} // namespace eng
