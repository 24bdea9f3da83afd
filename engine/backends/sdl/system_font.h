#pragma once
// The system's own font of a family and style (a missing game font falls back to it). Empty file
// when the system has none. On the desktop fontconfig answers; a page has no system fonts.
#include "engine/sdl.h"

#include <string>

namespace eng {

FontFace findSystemFace(const std::string& family, const std::string& style);

} // namespace eng
