#pragma once
// Input that comes from the page rather than from SDL: its visibility and its text field.
#include "engine/platform.h"

#include <vector>

namespace eng {

void pushPageEvent(InputEvent e);
// Moves the page's events since the last call into `out`.
void takePageInput(std::vector<InputEvent>& out);

// The text-input hook of the SDL options: shows the page's text field over the edit box (in
// design units) while it is open.
void showPageTextField(bool on, Rect area);

} // namespace eng
