#include "ui/touch_target.h"

#include "engine/engine.h"

namespace eng::ui {

bool containsWorldPoint(const Node& node, Vec2 world) {
    const Size& s = node.getContentSize();
    const Vec2 local = node.convertToNodeSpace(world);
    return local.x >= 0 && local.y >= 0 && local.x <= s.width && local.y <= s.height;
}

void bindTouchListener(Node& node, Ptr<TouchListener>& slot, Ptr<TouchListener> listener) {
    auto& touches = engine().director().touches();
    if (slot) touches.removeListener(slot.get());
    slot = std::move(listener);
    touches.addListener(slot, &node);
}

} // namespace eng::ui
