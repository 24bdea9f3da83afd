#pragma once
// Helpers shared by the menu and the widgets for node-bound touch listeners.
#include "engine/node.h"
#include "engine/touch.h"

namespace eng::ui {

// Binds `listener` to `node` in the touch dispatcher, replacing `slot` (the node's previous
// listener, if any) so that a node entering again never listens twice.
void bindTouchListener(Node& node, Ptr<TouchListener>& slot, Ptr<TouchListener> listener);

// Calls fn(T&) while the node behind `weak` is alive; otherwise returns `otherwise`.
template <class T, class R, class F> R withNode(const Weak<Node>& weak, R otherwise, F&& fn) {
    auto n = weak.lock();
    if (!n) return otherwise;
    return fn(static_cast<T&>(*n));
}

} // namespace eng::ui
