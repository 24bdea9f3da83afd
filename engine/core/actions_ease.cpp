// Easings: they reshape the progress of an interval action (or of a sequence, spawn or repeat).
// Every curve starts at 0 and ends at exactly 1; back-out passes 1 on the way.
#include "engine/action.h"
#include "engine/log.h"

#include <cmath>

namespace eng {

namespace {

// Wraps an interval action so that its progress passes through a curve before the action sees it.
// The functions in act pick a curve and call ease(), which checks the action and builds an Ease
// around it. On each update Ease sends the result of shape() to the inner action, and it hands on
// start and stop as well, so the inner action lives exactly as long as its wrapper runs. Only In
// and Out use the rate.
enum class Curve { In, Out, BackOut, BounceOut };

// Four parabolas of the same steepness, each shifted to its own centre and lifted so that
// neighbours meet at 1. For t = 0.5 the second applies: t becomes about -0.045, giving 0.0156 +
// 0.75 = 0.766.
float bounceOut(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// Both ends return early, so rounding in a curve cannot leave the action short of its final state.
// With rate 2, t = 0.5 gives 0.25 for In and about 0.707 for Out.
float shape(Curve c, float rate, float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (c) {
    case Curve::In:
        return std::pow(t, rate);
    case Curve::Out:
        return std::pow(t, 1 / rate);
    case Curve::BackOut: {
        constexpr float s = 1.70158f;
        const float u = t - 1;
        // Here u runs from -1 to 0. At t = 0.5 the bracket is about 0.351, times 0.25, plus 1:
        // 1.088, already past the target.
        return u * u * ((s + 1) * u + s) + 1;
    }
    case Curve::BounceOut:
        return bounceOut(t);
    }
    return t;
}

class Ease : public IntervalAction {
public:
    // The base is initialised before inner_, so the duration is read while inner still holds the
    // action. It must not be null.
    Ease(Ptr<IntervalAction> inner, Curve c, float rate)
        : IntervalAction(inner->duration()), inner_(std::move(inner)), curve_(c), rate_(rate) {}
    void start(Node* target) override {
        IntervalAction::start(target);
        inner_->start(target);
    }
    void update(float t) override {
        if (target_) inner_->update(shape(curve_, rate_, t));
    }
    void stop() override {
        inner_->stop();
        IntervalAction::stop();
    }
    Ptr<Action> clone() const override {
        // The inner action is cloned too, so the copy and the original can run at once without
        // sharing progress.
        auto inner = std::static_pointer_cast<IntervalAction>(inner_->clone());
        auto c = std::make_shared<Ease>(std::move(inner), curve_, rate_);
        c->setTag(tag_);
        return c;
    }

private:
    Ptr<IntervalAction> inner_;
    Curve curve_;
    float rate_;
};

Ptr<Action> ease(Ptr<Action> a, Curve c, float rate) {
    if (!a) return nullptr;
    auto interval = std::dynamic_pointer_cast<IntervalAction>(a);
    if (!interval || std::isinf(a->duration())) {
        log::warn("an easing needs an action of a finite duration; running it without easing");
        return a;
    }
    // Written as a negation so that NaN is caught along with zero and negative rates. Rate 1 makes
    // In and Out linear.
    if (!(rate > 0)) rate = 1;
    return std::make_shared<Ease>(std::move(interval), c, rate);
}

} // namespace

namespace act {

Ptr<Action> easeIn(Ptr<Action> a, float rate) {
    return ease(std::move(a), Curve::In, rate);
}
Ptr<Action> easeOut(Ptr<Action> a, float rate) {
    return ease(std::move(a), Curve::Out, rate);
}
Ptr<Action> backOut(Ptr<Action> a) {
    return ease(std::move(a), Curve::BackOut, 1);
}
Ptr<Action> bounceOut(Ptr<Action> a) {
    return ease(std::move(a), Curve::BounceOut, 1);
}

} // namespace act

} // namespace eng
