#pragma once
// Line breaking for labels, apart from fonts and nodes: given each letter's advance, it splits
// the text into lines at line breaks and, with a width, at the allowed break points.
#include <string>
#include <vector>

namespace eng::text {

struct LineRange {
    int first = 0;      // first letter of the line
    int end = 0;        // one past the last letter (a line break belongs to the line it ends)
    float width = 0;    // extent of the line without its trailing spaces
};

struct LetterPlace {
    float x = 0;        // pen position from the start of its line
    int line = 0;
};

// True when a line may start at `next` right after `prev`.
bool canBreakBetween(char32_t prev, char32_t next, bool anywhere);

// Splits `letters` (with their advances) into lines no wider than maxWidth (0: no limit).
// A word wider than the line is split where it overflows rather than drawn outside the box.
void breakLines(const std::u32string& letters, const std::vector<float>& advances, float maxWidth,
                bool anywhere, std::vector<LetterPlace>& places, std::vector<LineRange>& lines);

} // namespace eng::text
