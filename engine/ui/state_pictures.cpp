/*
 * Attaches a control's state pictures as child sprites and switches their visibility.
 */
#include "ui/state_pictures.h"

namespace eng::ui {

Sprite* addStatePicture(Node& parent, const std::string& path) {
    if (path.empty()) return nullptr;
    auto s = Sprite::create(path);
    if (!s) return nullptr;
    s->setAnchorPoint({0, 0});
    s->setPosition(0, 0);
    // Taken before the move, after which `s` may be empty.
    Sprite* raw = s.get();
    parent.addChild(std::move(s));
    return raw;
}

void showStatePicture(Sprite* normal, Sprite* active, Sprite* disabled, bool enabled, bool isActive) {
    Sprite* shown = normal;
    if (!enabled && disabled) shown = disabled;
    else if (enabled && isActive && active) shown = active;
    // Null pictures are skipped; with no `normal` and no match, all are hidden.
    for (Sprite* s : {normal, active, disabled})
        if (s) s->setVisible(s == shown);
}

} // namespace eng::ui
