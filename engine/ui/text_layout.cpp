// Greedy line breaking: spaces hang at the end of a line, wide letters may be split from their
// neighbours, and full-width closing punctuation is kept off the start of a line when it can be.
#include "ui/text_layout.h"

#include "engine/label.h"

#include <algorithm>
#include <string_view>

namespace eng::text {

namespace {

constexpr float kFitSlack = 1e-3f;

bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// Punctuation that reads wrong at the start of a line.
bool mustNotStartLine(char32_t c) {
    constexpr std::u32string_view set = U"，。！？、；：）」』】》〉〕”’…—～·．,.!?;:)]}%";
    return set.find(c) != std::u32string_view::npos;
}

// Punctuation that reads wrong at the end of a line.
bool mustNotEndLine(char32_t c) {
    constexpr std::u32string_view set = U"（「『【《〈〔“‘([{";
    return set.find(c) != std::u32string_view::npos;
}

} // namespace

bool canBreakBetween(char32_t prev, char32_t next, bool anywhere) {
    if (isSpace(next)) return false;   // spaces stay at the end of the line they follow
    if (isSpace(prev)) return true;
    if (mustNotStartLine(next) || mustNotEndLine(prev)) return false;
    return anywhere || isWideCodepoint(prev) || isWideCodepoint(next);
}

void breakLines(const std::u32string& letters, const std::vector<float>& advances, float maxWidth,
                bool anywhere, std::vector<LetterPlace>& places, std::vector<LineRange>& lines) {
    const int n = static_cast<int>(letters.size());
    places.assign(letters.size(), {});
    lines.clear();
    if (n == 0) return;

    auto closeLine = [&](int first, int end) {
        float width = 0;
        for (int k = first; k < end; ++k) {
            const char32_t c = letters[k];
            if (c != U'\n' && !isSpace(c)) width = std::max(width, places[k].x + advances[k]);
        }
        lines.push_back({first, end, width});
    };

    int start = 0;
    int lastBreak = -1;   // a letter before which the current line may be broken
    float x = 0;
    for (int i = 0; i < n; ++i) {
        const char32_t c = letters[i];
        const int line = static_cast<int>(lines.size());
        if (c == U'\n') {
            places[i] = {x, line};
            closeLine(start, i + 1);
            start = i + 1;
            lastBreak = -1;
            x = 0;
            continue;
        }
        if (i > start && canBreakBetween(letters[i - 1], c, anywhere)) lastBreak = i;
        const float a = advances[i];
        if (maxWidth > 0 && i > start && !isSpace(c) && x + a > maxWidth + kFitSlack) {
            const int at = lastBreak > start ? lastBreak : i;
            closeLine(start, at);
            start = at;
            lastBreak = -1;
            x = 0;
            i = at - 1;   // lay the moved letters out again on the new line
            continue;
        }
        places[i] = {x, line};
        x += a;
    }
    closeLine(start, n);
}

} // namespace eng::text
