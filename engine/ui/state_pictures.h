#pragma once
// The pictures of a control's states (menu items, buttons): children of the control that fill
// its box from the lower-left corner, one shown at a time.
#include "engine/node.h"

#include <string>

namespace eng::ui {

// Adds the picture as a child; null (and nothing added) for an empty path.
Sprite* addStatePicture(Node& parent, const std::string& path);

// Shows the disabled picture while disabled, the active one (selected, pressed) while active,
// else the normal one; a state without a picture of its own shows the normal one.
void showStatePicture(Sprite* normal, Sprite* active, Sprite* disabled, bool enabled, bool isActive);

} // namespace eng::ui
