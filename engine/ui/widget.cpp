// The widget base: a node-bound touch listener that asks the widget whether it may be touched
// (running, itself and its ancestors visible, enabled, touch inside its transformed box).
#include "engine/widgets.h"

#include "engine/engine.h"
#include "ui/touch_target.h"

namespace eng::ui {

void Widget::setTouchEnabled(bool on) { touchEnabled_ = on; }

void Widget::setSwallowTouches(bool on) {
    swallow_ = on;
    if (listener_) listener_->setSwallowTouches(on);
}

bool Widget::hitTest(Vec2 world) const { return containsWorldPoint(world); }

bool Widget::canTouch(Vec2 world) const {
    return touchEnabled_ && enabled_ && isRunning() && isVisibleInTree() && hitTest(world);
}

void Widget::onEnter() {
    Node::onEnter();
    auto l = TouchListener::create();
    l->setSwallowTouches(swallow_);
    const Weak<Node> w = weak();
    l->onBegan = [w](const Touch& t) {
        return withNode<Widget>(w, false, [&](Widget& me) { return me.canTouch(t.getLocation()) && me.onTouchBegan(t); });
    };
    l->onMoved = [w](const Touch& t) { withNode<Widget>(w, 0, [&](Widget& me) { me.onTouchMoved(t); return 0; }); };
    l->onEnded = [w](const Touch& t) { withNode<Widget>(w, 0, [&](Widget& me) { me.onTouchEnded(t); return 0; }); };
    l->onCancelled = [w](const Touch& t) {
        withNode<Widget>(w, 0, [&](Widget& me) { me.onTouchCancelled(t); return 0; });
    };
    bindTouchListener(*this, listener_, std::move(l));
}

void Widget::sendTouchEvent(TouchPhase phase) {
    if (!touchCallback_) return;
    auto keep = self();          // the listener may remove this widget
    auto cb = touchCallback_;    // ... or replace its own callback
    cb(this, phase);
}

bool Widget::onTouchBegan(const Touch&) {
    setHighlighted(true);
    sendTouchEvent(TouchPhase::Began);
    return true;
}

void Widget::onTouchMoved(const Touch& t) {
    setHighlighted(hitTest(t.getLocation()));
    sendTouchEvent(TouchPhase::Moved);
}

void Widget::onTouchEnded(const Touch& t) {
    const bool inside = enabled_ && isVisibleInTree() && hitTest(t.getLocation());
    setHighlighted(false);
    sendTouchEvent(inside ? TouchPhase::Ended : TouchPhase::Cancelled);
}

void Widget::onTouchCancelled(const Touch&) {
    setHighlighted(false);
    sendTouchEvent(TouchPhase::Cancelled);
}

} // namespace eng::ui
