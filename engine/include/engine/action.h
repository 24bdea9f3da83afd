#pragma once
// Actions: timed changes of a node, composed with sequences, spawns, repeats and easings.
// An interval action reads its starting value on its first step. An action started during
// frame k takes its first step in frame k + 1 and completes on the frame at which its
// duration (less 1e-6 s) has passed.
#include "engine/ref.h"
#include "engine/types.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace eng {

class Node;

// The action manager drives every action through advanceTo() with the time since its first step.
// A custom action overrides step() (a plain Action, stepped by the difference) or update() (an
// IntervalAction, given its progress).
class Action {
public:
    virtual ~Action() = default;
    // Called once before the first step with the node it runs on (overriders call the base).
    virtual void start(Node* target) { target_ = target; driven_ = 0; }
    // Advances by dt seconds of game time.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    // Ends the action early or after its last step (overriders call the base).
    virtual void stop() { target_ = nullptr; }
    virtual float duration() const { return 0; }
    // Drives the action as a part of a sequence, spawn, repeat or easing: `elapsed` is the time
    // since it started, which an overshooting easing may carry past the duration. The default
    // steps by the difference from the last call.
    virtual void advanceTo(double elapsed);
    // A fresh copy, not started (used by repeats).
    virtual Ptr<Action> clone() const = 0;
    void setTag(int t) { tag_ = t; }
    int getTag() const { return tag_; }
    Node* target() const { return target_; }
    // The node it was run on while it is in the action manager, else null.
    Node* owner() const { return owner_; }

protected:
    Node* target_ = nullptr;
    int tag_ = -1;

private:
    friend class ActionManager;
    double driven_ = 0;      // last time given to the default advanceTo
    Node* owner_ = nullptr;
    uint32_t run_ = 0;       // counts the times it was run, so a stale entry never steps it
    bool started_ = false;   // start() ran for this run
};

// An action with a duration: its update(t) gets the progress 0..1.
class IntervalAction : public Action {
public:
    // Times within this of the duration count as the end.
    static constexpr double kEpsilon = 1e-6;

    explicit IntervalAction(float d) : duration_(d < 0 ? 0 : d) {}
    void start(Node* target) override;
    void step(float dt) override;
    void advanceTo(double elapsed) override;
    bool isDone() const override;
    float duration() const override { return duration_; }
    float elapsed() const { return static_cast<float>(elapsed_); }
    // Progress 0..1 (already eased by easing wrappers; an overshooting easing passes 1).
    virtual void update(float t) = 0;

protected:
    float duration_;
    double elapsed_ = 0;     // double, so that frame counts stay exact over long runs
    bool firstStep_ = true;
};

// Actions that happen at once (call, show, hide, remove self).
class InstantAction : public Action {
public:
    void start(Node* target) override;
    void step(float) override;
    void advanceTo(double elapsed) override;
    bool isDone() const override { return done_; }
    virtual void fire() = 0;

protected:
    bool done_ = false;
};

// Factories. Durations in seconds; rotation in degrees, positive clockwise.
namespace act {
Ptr<Action> moveTo(float d, Vec2 to);
Ptr<Action> moveBy(float d, Vec2 by);
Ptr<Action> scaleTo(float d, float s);
Ptr<Action> scaleTo(float d, float sx, float sy);
Ptr<Action> scaleBy(float d, float s);
Ptr<Action> scaleBy(float d, float sx, float sy);
Ptr<Action> rotateTo(float d, float deg);   // the shorter way round
Ptr<Action> rotateBy(float d, float deg);
Ptr<Action> fadeIn(float d);
Ptr<Action> fadeOut(float d);
Ptr<Action> fadeTo(float d, uint8_t opacity);
Ptr<Action> tintTo(float d, Color3B c);
Ptr<Action> delay(float d);
Ptr<Action> call(std::function<void()> fn);
Ptr<Action> show();
Ptr<Action> hide();
Ptr<Action> removeSelf();
Ptr<Action> sequence(std::vector<Ptr<Action>> steps);
Ptr<Action> spawn(std::vector<Ptr<Action>> parts);   // parallel; lasts as long as the longest part
Ptr<Action> repeat(Ptr<Action> a, int times);
Ptr<Action> repeatForever(Ptr<Action> a);
Ptr<Action> blink(float d, int blinks);               // ends as visible as it began
Ptr<Action> easeIn(Ptr<Action> a, float rate);        // t^rate
Ptr<Action> easeOut(Ptr<Action> a, float rate);       // t^(1/rate)
Ptr<Action> backOut(Ptr<Action> a);
Ptr<Action> bounceOut(Ptr<Action> a);
// Runs `fn(t)` with the progress 0..1 over d seconds (custom tweens).
Ptr<Action> tween(float d, std::function<void(Node*, float)> fn);
// Gives the action a tag and returns it, for chaining.
Ptr<Action> tagged(Ptr<Action> a, int tag);
} // namespace act

} // namespace eng
