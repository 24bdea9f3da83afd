// The action base classes: stepping by time, the end of an interval, and instant firing.
#include "engine/action.h"

#include <algorithm>

namespace eng {

void Action::advanceTo(double elapsed) {
    const double dt = elapsed - driven_;
    driven_ = elapsed;
    step(static_cast<float>(dt));
}

void IntervalAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
    firstStep_ = true;
}

void IntervalAction::step(float dt) {
    advanceTo(elapsed_ + static_cast<double>(dt));
}

void IntervalAction::advanceTo(double elapsed) {
    elapsed_ = elapsed;
    firstStep_ = false;
    // Within kEpsilon of the end counts as the end, so that whole frames add up exactly.
    double t = 1;
    if (duration_ > 0 && elapsed < duration_ - kEpsilon) t = std::max(0.0, elapsed / duration_);
    update(static_cast<float>(t));
}

bool IntervalAction::isDone() const {
    return !firstStep_ && elapsed_ >= duration_ - kEpsilon;
}

void InstantAction::start(Node* target) {
    Action::start(target);
    done_ = false;
}

void InstantAction::step(float) {
    if (done_) return;
    done_ = true; // before firing: the callback may stop or rerun this action
    fire();
}

void InstantAction::advanceTo(double) {
    step(0);
}

} // namespace eng
