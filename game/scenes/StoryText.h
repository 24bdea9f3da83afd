#pragma once
// The text of a story row, or of any line written with its marks, as the player reads it.
#include <string>
#include <string_view>

struct StoryNames {
    std::string_view hero;    // "__ME__"
    std::string_view charaA;  // "__A__"
    std::string_view charaB;  // "__B__"
};

// The row text with every "$" turned into a line break and every "__ME__", "__A__" and "__B__"
// into the names, in one pass from left to right: a name is put in as it stands and never
// searched again, so a name that holds "$" or "__A__" reads as the player typed it.
std::string storyDisplayText(std::string_view text, const StoryNames& names);
