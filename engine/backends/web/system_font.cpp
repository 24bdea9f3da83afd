// A page has no system fonts of its own to offer: the system font is the game's own packaged
// face of the same style.
#include "backends/sdl/system_font.h"

namespace eng {

FontFace findSystemFace(const std::string&, const std::string& style) {
    FontFace face;
    face.file = style == "Bold" ? "/assets/fonts/rounded-mplus-1c-heavy.ttf" : "/assets/fonts/rounded-mplus-1c-medium.ttf";
    return face;
}

} // namespace eng
