#pragma once
// The code points of whole font faces, from a list written when the fonts are packaged. A page's
// first load has its faces cut down to the common letters and fetches the whole faces for a text
// that needs more; so whether a letter can be drawn is a question for the whole face, which the
// page may not have yet.
//
// The list's text: lines starting with '#' are comments; every other line is a group of faces
// with one character map: their file names, a colon, then code points in hex, single ("4e00") or
// ranges ("4e00-9fff"), separated by spaces.
//   rounded-mplus-1c-medium.ttf rounded-mplus-1c-heavy.ttf: 20-7e a0-17f 4e00-9fa5
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::sdl {

class GlyphList {
public:
    // A line that does not read (a word that is no code point, a range that runs backwards, no
    // colon) names no face: those faces answer for themselves. `badLines` counts such lines.
    static GlyphList parse(std::string_view text, int* badLines = nullptr);

    // Whether the face of `fontFile` (an asset path; its file name is looked up) has `cp`; nothing
    // when the list does not name that face.
    std::optional<bool> has(const std::string& fontFile, char32_t cp) const;
    bool empty() const { return faces_.empty(); }

private:
    struct Range {
        char32_t first, last;
    };
    using Ranges = std::vector<Range>;
    std::map<std::string, std::shared_ptr<const Ranges>, std::less<>> faces_;
};

} // namespace eng::sdl
