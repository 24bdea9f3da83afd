// Which texts a font can draw: a letter without a glyph of its own would show as the font's empty
// box, so a caller can refuse such a text before it is shown (a name typed by the player).
#include "engine/engine.h"
#include "engine/label.h"

#include <algorithm>
#include <iterator>

namespace eng {

namespace {

struct Range {
    char32_t first, last;
};

// Default_Ignorable_Code_Point of the Unicode character database.
constexpr Range kIgnorable[] = {
    {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x061C, 0x061C},   {0x115F, 0x1160}, {0x17B4, 0x17B5},
    {0x180B, 0x180F},   {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x206F}, {0x3164, 0x3164},
    {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},   {0xFFF0, 0xFFF8}, {0x1BCA0, 0x1BCA3},
    {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
};

} // namespace

bool isDefaultIgnorable(char32_t c) {
    auto it = std::upper_bound(std::begin(kIgnorable), std::end(kIgnorable), c,
                               [](char32_t v, const Range& r) { return v < r.first; });
    return it != std::begin(kIgnorable) && c <= std::prev(it)->last;
}

bool canDrawText(const std::string& fontFile, const std::string& text) {
    Platform& platform = engine().platform();
    for (char32_t c : utf8ToCodepoints(text)) {
        if (c < 0x20 || isDefaultIgnorable(c)) continue; // nothing to draw
        if (!platform.hasGlyph(fontFile, c)) return false;
    }
    return true;
}

} // namespace eng
