#pragma once
// Texts a player (or a paste) can put into a name: full-width and wide letters, emoji and their
// joiners, format directives, the story's own name markers, control characters, broken UTF-8 and
// pastes far longer than a name. None of them may crash a screen or reach the log or a format as
// anything but text. Each is one script line (no line break).
#include <string>
#include <vector>

namespace rel {

inline const std::vector<std::string>& hostileTexts() {
    static const std::vector<std::string> texts = {
        "一二三四五六七八",                // eight Chinese letters: the longest name
        "一二三四五六七八九十",            // ten: cut at eight
        "😀🌸👍🏽🎉",            // outside the BMP, with a skin-tone modifier
        "👨‍👩‍👧‍👦家族", // joined emoji
        "%s%n%x%d%p",                      // printf directives
        "{}{0}{:>99999}",                  // fmt directives
        "$",                               // the speech's line break
        "$$$$",
        "__ME__", // the story's markers
        "__A____B__",
        "a\x01\x07\x1b[31mb\tc\x7f",         // control characters
        "\xff\xfe\xc3(\xe2\x82",             // broken UTF-8
        "e\xcc\x81\xe2\x80\xae\xe2\x80\x8b", // a combining accent, right-to-left override, zero width space
        "'); DROP TABLE store; --",          // SQL, as text
        "../../../../etc/passwd",            // a path, as text
        std::string(2000, 'A'),              // an over-long paste
        [] {
            std::string s;
            for (int i = 0; i < 500; ++i)
                s += "长";
            return s;
        }(),
    };
    return texts;
}

} // namespace rel
