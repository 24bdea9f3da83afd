#pragma once
// The trips to the background and back of a loop that owns the frames (a window's, a page's).
#include "engine/application.h"
#include "engine/engine.h"

namespace eng::sdl {

// The app's own life-cycle hooks decide what stops; without a delegate the frame loop stops.
class LifeCycle {
public:
    explicit LifeCycle(Engine& e) : e_(e) {}
    bool inBackground() const { return background_; }
    void toBackground() {
        if (background_) return;
        background_ = true;
        if (AppDelegate* d = e_.delegate())
            d->applicationDidEnterBackground();
        else
            e_.director().stopAnimation();
    }
    void toForeground() {
        if (!background_) return;
        background_ = false;
        if (AppDelegate* d = e_.delegate())
            d->applicationWillEnterForeground();
        else
            e_.director().startAnimation();
    }

private:
    Engine& e_;
    bool background_ = false;
};

} // namespace eng::sdl
