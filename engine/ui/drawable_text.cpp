// Which texts a font can draw: a letter without a glyph of its own would show as the font's empty
// box, so a caller can refuse such a text before it is shown (a name typed by the player).
#include "engine/engine.h"
#include "engine/label.h"

namespace eng {

bool canDrawText(const std::string& fontFile, const std::string& text) {
    Platform& platform = engine().platform();
    for (char32_t c : utf8ToCodepoints(text)) {
        if (c < 0x20 || isDefaultIgnorable(c)) continue; // nothing to draw
        if (!platform.hasGlyph(fontFile, c)) return false;
    }
    return true;
}

} // namespace eng
