// Reading the list of the whole faces' code points (see glyph_list.h).
#include "backends/sdl/glyph_list.h"

#include <algorithm>
#include <charconv>

namespace eng::sdl {

namespace {

// The words of `s` separated by spaces or tabs.
std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    // '\r' counts as a separator too, so lines ending in "\r\n" read the same. The words are views
    // into `s` and live only as long as its text.
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
        std::size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != '\r') ++j;
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// The whole word has to be hex digits: "4g" and "0x20" fail because parsing stops early. `out` is
// written only on success.
bool hexCodepoint(std::string_view s, char32_t& out) {
    uint32_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    if (ec != std::errc{} || end != s.data() + s.size() || s.empty() || v > 0x10FFFF) return false;
    out = v;
    return true;
}

} // namespace

GlyphList GlyphList::parse(std::string_view text, int* badLines) {
    GlyphList list;
    int bad = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        // Steps past the newline; after a last line without one, `start` is beyond the text and
        // the loop ends.
        start = end + 1;
        const auto first = words(line);
        if (first.empty() || first.front().front() == '#') continue;

        const std::size_t colon = line.find(':');
        const auto names = colon == std::string_view::npos ? std::vector<std::string_view>{}
                                                            : words(line.substr(0, colon));
        auto ranges = std::make_shared<Ranges>();
        bool ok = !names.empty();
        // Without a colon `ok` is already false, so `colon + 1` is not used. Names with nothing
        // after the colon are accepted as faces with no code points.
        for (std::string_view w : ok ? words(line.substr(colon + 1)) : std::vector<std::string_view>{}) {
            const std::size_t dash = w.find('-');
            Range r{};
            if (dash == std::string_view::npos) {
                ok = hexCodepoint(w, r.first);
                r.last = r.first;
            } else {
                // An open end such as "20-" fails on its empty half, and "20-7e-80" fails on the
                // second dash.
                ok = hexCodepoint(w.substr(0, dash), r.first) && hexCodepoint(w.substr(dash + 1), r.last) &&
                     r.first <= r.last;
            }
            // Stops at once, or the next good word would set `ok` back to true.
            if (!ok) break;
            ranges->push_back(r);
        }
        if (!ok) {
            ++bad;
            continue;
        }
        // In order and apart, so that one search finds the range that holds a code point.
        std::sort(ranges->begin(), ranges->end(), [](const Range& a, const Range& b) { return a.first < b.first; });
        Ranges merged;
        for (const Range& r : *ranges) {
            // Ranges that overlap or touch become one: 20-7e and 7f-9f give 20-9f. The max keeps
            // the longer end when one range lies inside another.
            if (!merged.empty() && r.first <= merged.back().last + 1)
                merged.back().last = std::max(merged.back().last, r.last);
            else
                merged.push_back(r);
        }
        *ranges = std::move(merged);
        // The line's faces share one set of ranges; a face named again on a later good line takes
        // that line's ranges instead.
        for (std::string_view name : names)
            list.faces_[std::string(name)] = ranges;
    }
    if (badLines) *badLines = bad;
    return list;
}

std::optional<bool> GlyphList::has(const std::string& fontFile, char32_t cp) const {
    const std::size_t slash = fontFile.find_last_of('/');
    const std::string_view name = slash == std::string::npos ? std::string_view(fontFile)
                                                             : std::string_view(fontFile).substr(slash + 1);
    auto it = faces_.find(name);
    // An unlisted face gives no answer, which differs from false: listed, but without the letter.
    if (it == faces_.end()) return std::nullopt;
    const Ranges& ranges = *it->second;
    // The last range that starts at or before cp.
    auto after = std::upper_bound(ranges.begin(), ranges.end(), cp, [](char32_t v, const Range& r) { return v < r.first; });
    // With 20-7e and a0-17f, 90 finds 20-7e and fails on its end; 10 comes before both ranges, so
    // there is no earlier one to look at.
    return after != ranges.begin() && cp <= std::prev(after)->last;
}

} // namespace eng::sdl
