/*
 * Replaces a node's touch listener, taking the old one off the dispatcher while `slot` still holds
 * it.
 */
#include "ui/touch_target.h"

#include "engine/engine.h"

namespace eng::ui {

void bindTouchListener(Node& node, Ptr<TouchListener>& slot, Ptr<TouchListener> listener) {
    auto& touches = engine().director().touches();
    if (slot) touches.removeListener(slot.get());
    slot = std::move(listener);
    touches.addListener(slot, &node);
}

} // namespace eng::ui
