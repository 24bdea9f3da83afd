/*
 * Builds the displayed line by trying the four markers at each position and copying a single byte
 * where none matches.
 */
#include "scenes/StoryText.h"

#include <array>
#include <utility>

std::string storyDisplayText(std::string_view text, const StoryNames& names) {
    const std::array<std::pair<std::string_view, std::string_view>, 4> markers{{
        {"$", "\n"},
        {"__ME__", names.hero},
        {"__A__", names.charaA},
        {"__B__", names.charaB},
    }};
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        bool replaced = false;
        for (const auto& [marker, value] : markers) {
            // Near the end, compare sees only the letters left, so a cut-off "__A" matches nothing
            // and is copied as it stands.
            if (text.compare(i, marker.size(), marker) == 0) {
                out += value;
                i += marker.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) out += text[i++];
    }
    return out;
}
