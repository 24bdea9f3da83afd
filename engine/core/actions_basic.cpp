// The single actions: move, scale, rotate, fade, tint, delay, blink, tween, call, show, hide and
// remove self. Each reads its starting value in start(), which runs on its first step.
#include "engine/action.h"
#include "engine/node.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// At t 0 this gives a exactly. t is not limited here, so a t outside 0 to 1 carries on past either
// end.
float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// The clamp matters when t goes past the ends: 0 to 255 at t 1.1 gives about 281, which a bare
// cast would wrap to 25 and which here stays 255. Halfway, 127.5 rounds to 128.
uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    const float v = lerp(static_cast<float>(a), static_cast<float>(b), t);
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// Sets the position afresh from from_ and end_ at each update instead of adding small steps, so no
// error builds up, but whatever else moves the node meanwhile is overwritten.
class MoveTo : public IntervalAction {
public:
    MoveTo(float d, Vec2 to, bool relative) : IntervalAction(d), to_(to), relative_(relative) {}
    void start(Node* target) override {
        IntervalAction::start(target);
        from_ = target->getPosition();
        // The end of a relative move is fixed here, when the action starts and not when it is
        // made: in a sequence, a move by (10, 0) counts from where the previous part left the
        // node.
        end_ = relative_ ? from_ + to_ : to_;
    }
    void update(float t) override {
        if (target_) target_->setPosition({lerp(from_.x, end_.x, t), lerp(from_.y, end_.y, t)});
    }
    // Only the constructor's arguments are copied; from_ and end_ are read anew when the copy
    // starts. The other clones here work the same way, and none carries the tag over:
    // ActionManager::add sets it again on its copy.
    Ptr<Action> clone() const override { return std::make_shared<MoveTo>(duration_, to_, relative_); }

private:
    Vec2 to_, from_, end_;
    bool relative_;
};

class ScaleTo : public IntervalAction {
public:
    ScaleTo(float d, float sx, float sy, bool relative)
        : IntervalAction(d), sx_(sx), sy_(sy), relative_(relative) {}
    void start(Node* target) override {
        IntervalAction::start(target);
        fromX_ = target->getScaleX();
        fromY_ = target->getScaleY();
        // A relative scale multiplies: from 2 with a factor of 1.5 it ends at 3, and from 0 it
        // stays at 0.
        endX_ = relative_ ? fromX_ * sx_ : sx_;
        endY_ = relative_ ? fromY_ * sy_ : sy_;
    }
    void update(float t) override {
        if (target_) target_->setScale(lerp(fromX_, endX_, t), lerp(fromY_, endY_, t));
    }
    Ptr<Action> clone() const override { return std::make_shared<ScaleTo>(duration_, sx_, sy_, relative_); }

private:
    float sx_, sy_, fromX_ = 1, fromY_ = 1, endX_ = 1, endY_ = 1;
    bool relative_;
};

class RotateTo : public IntervalAction {
public:
    RotateTo(float d, float deg, bool relative) : IntervalAction(d), deg_(deg), relative_(relative) {}
    void start(Node* target) override {
        IntervalAction::start(target);
        from_ = target->getRotation();
        if (relative_) {
            // Taken whole, without wrapping, so 720 makes two full turns.
            delta_ = deg_;
        } else {
            // The shorter way round: a turn of at most half a circle either way.
            delta_ = std::fmod(deg_ - from_, 360.0f);
            // fmod keeps the sign and leaves a value between -360 and 360, so one correction is
            // enough. From 350 to 10, the difference of -340 becomes 20 and the node ends at 370,
            // the same direction as 10 but not the same number. A difference of exactly 180 or
            // -180 is left as it is.
            if (delta_ > 180) delta_ -= 360;
            if (delta_ < -180) delta_ += 360;
        }
    }
    void update(float t) override {
        if (target_) target_->setRotation(from_ + delta_ * t);
    }
    Ptr<Action> clone() const override { return std::make_shared<RotateTo>(duration_, deg_, relative_); }

private:
    float deg_, from_ = 0, delta_ = 0;
    bool relative_;
};

// Starts from the opacity the node has when the action starts, so a fade that takes over from a
// half-finished one goes on without a jump.
class FadeTo : public IntervalAction {
public:
    FadeTo(float d, uint8_t to) : IntervalAction(d), to_(to) {}
    void start(Node* target) override {
        IntervalAction::start(target);
        from_ = target->getOpacity();
    }
    void update(float t) override {
        if (target_) target_->setOpacity(lerpByte(from_, to_, t));
    }
    Ptr<Action> clone() const override { return std::make_shared<FadeTo>(duration_, to_); }

private:
    uint8_t to_, from_ = 255;
};

// Each colour channel is blended and rounded on its own.
class TintTo : public IntervalAction {
public:
    TintTo(float d, Color3B to) : IntervalAction(d), to_(to) {}
    void start(Node* target) override {
        IntervalAction::start(target);
        from_ = target->getColor();
    }
    void update(float t) override {
        if (target_)
            target_->setColor(
                {lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t), lerpByte(from_.b, to_.b, t)});
    }
    Ptr<Action> clone() const override { return std::make_shared<TintTo>(duration_, to_); }

private:
    Color3B to_, from_;
};

// Changes nothing on the node; the base class counts the time and reports the end.
class Delay : public IntervalAction {
public:
    explicit Delay(float d) : IntervalAction(d) {}
    void update(float) override {}
    Ptr<Action> clone() const override { return std::make_shared<Delay>(duration_); }
};

// The function gets the progress, not the time, and its last call in a full run gets exactly 1.
// With a duration of 0 that is the only call.
class Tween : public IntervalAction {
public:
    Tween(float d, std::function<void(Node*, float)> fn) : IntervalAction(d), fn_(std::move(fn)) {}
    void update(float t) override {
        if (target_ && fn_) fn_(target_, t);
    }
    // The function is copied with its captures, so anything captured by pointer or reference is
    // shared between the copies.
    Ptr<Action> clone() const override { return std::make_shared<Tween>(duration_, fn_); }

private:
    std::function<void(Node*, float)> fn_;
};

// n off-and-on cycles: the first half of each cycle shows the opposite of the starting
// visibility, the second half the starting one; it ends (or stops) as visible as it began.
class Blink : public IntervalAction {
public:
    // At least one cycle, which also keeps the division in update() from being by zero.
    Blink(float d, int blinks) : IntervalAction(d), blinks_(std::max(1, blinks)) {}
    void start(Node* target) override {
        IntervalAction::start(target);
        original_ = target->isVisible();
    }
    void update(float t) override {
        if (!target_) return;
        // The end is handled apart because the remainder there is about 0, which would count as
        // the first half of a new cycle and leave the node inverted.
        if (t >= 1) {
            target_->setVisible(original_);
            return;
        }
        // With 2 blinks a cycle is 0.5 of the progress: t 0.1 shows the opposite, 0.3 the
        // original, and 0.6 (remainder 0.1) the opposite again.
        const double slice = 1.0 / blinks_;
        const double m = std::fmod(static_cast<double>(t), slice);
        target_->setVisible(m >= slice / 2 ? original_ : !original_);
    }
    // Needed for a blink cut short in the first half of a cycle. The node is put right before the
    // base class ends the action.
    void stop() override {
        if (target_) target_->setVisible(original_);
        IntervalAction::stop();
    }
    Ptr<Action> clone() const override { return std::make_shared<Blink>(duration_, blinks_); }

private:
    int blinks_;
    bool original_ = true;
};

// Fires once per start: InstantAction guards against a second firing, and start() clears that
// guard, so inside a repeat the function runs every round.
class Call : public InstantAction {
public:
    explicit Call(std::function<void()> fn) : fn_(std::move(fn)) {}
    void fire() override {
        if (fn_) fn_();
    }
    Ptr<Action> clone() const override { return std::make_shared<Call>(fn_); }

private:
    std::function<void()> fn_;
};

class SetVisible : public InstantAction {
public:
    explicit SetVisible(bool v) : visible_(v) {}
    void fire() override {
        if (target_) target_->setVisible(visible_);
    }
    Ptr<Action> clone() const override { return std::make_shared<SetVisible>(visible_); }

private:
    bool visible_;
};

// Removing the node may stop this very action, so nothing here uses target_ after the call.
class RemoveSelf : public InstantAction {
public:
    void fire() override {
        // The node stays alive to the end of the frame (the director keeps removed nodes).
        if (target_) target_->removeFromParent();
    }
    Ptr<Action> clone() const override { return std::make_shared<RemoveSelf>(); }
};

} // namespace

namespace act {

Ptr<Action> moveTo(float d, Vec2 to) {
    return std::make_shared<MoveTo>(d, to, false);
}
Ptr<Action> moveBy(float d, Vec2 by) {
    return std::make_shared<MoveTo>(d, by, true);
}
Ptr<Action> scaleTo(float d, float s) {
    return std::make_shared<ScaleTo>(d, s, s, false);
}
Ptr<Action> scaleTo(float d, float sx, float sy) {
    return std::make_shared<ScaleTo>(d, sx, sy, false);
}
// s is a factor on the scale at the start, not an amount added to it.
Ptr<Action> scaleBy(float d, float s) {
    return std::make_shared<ScaleTo>(d, s, s, true);
}
Ptr<Action> scaleBy(float d, float sx, float sy) {
    return std::make_shared<ScaleTo>(d, sx, sy, true);
}
// Turns the shorter way round; for a set direction or more than half a circle, use rotateBy.
Ptr<Action> rotateTo(float d, float deg) {
    return std::make_shared<RotateTo>(d, deg, false);
}
Ptr<Action> rotateBy(float d, float deg) {
    return std::make_shared<RotateTo>(d, deg, true);
}
// Fades from the current opacity, not from 0: a node already at 255 shows no change.
Ptr<Action> fadeIn(float d) {
    return std::make_shared<FadeTo>(d, 255);
}
// Only the opacity changes; the node stays in its parent and keeps its visible flag.
Ptr<Action> fadeOut(float d) {
    return std::make_shared<FadeTo>(d, 0);
}
Ptr<Action> fadeTo(float d, uint8_t opacity) {
    return std::make_shared<FadeTo>(d, opacity);
}
Ptr<Action> tintTo(float d, Color3B c) {
    return std::make_shared<TintTo>(d, c);
}
Ptr<Action> delay(float d) {
    return std::make_shared<Delay>(d);
}
Ptr<Action> call(std::function<void()> fn) {
    return std::make_shared<Call>(std::move(fn));
}
Ptr<Action> show() {
    return std::make_shared<SetVisible>(true);
}
Ptr<Action> hide() {
    return std::make_shared<SetVisible>(false);
}
Ptr<Action> removeSelf() {
    return std::make_shared<RemoveSelf>();
}
Ptr<Action> blink(float d, int blinks) {
    return std::make_shared<Blink>(d, blinks);
}
Ptr<Action> tween(float d, std::function<void(Node*, float)> fn) {
    return std::make_shared<Tween>(d, std::move(fn));
}

// Tags the given action itself, not a copy, and returns it for use in place. A null passes
// through, and sequence and spawn drop it.
Ptr<Action> tagged(Ptr<Action> a, int tag) {
    if (a) a->setTag(tag);
    return a;
}

} // namespace act

} // namespace eng
