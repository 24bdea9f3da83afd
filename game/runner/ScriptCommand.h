#pragma once
// One line of a runner script, parsed. A script has one command a line; a word that starts with
// '#' begins a comment, except in the text that press, text, type, set, setkey and shot take:
// the rest of the line after one blank, exactly as it stands.
#include "engine/platform.h"
#include "engine/types.h"

#include <cstdint>
#include <optional>
#include <string>

struct ScriptCommand {
    enum class Kind {
        Frames, Wait, Tap, Down, Move, Up, Press, Text, Type, Key, Seed, ClockBy, ClockTo,
        Background, Foreground, Set, SetKey, Dump, Shot, Quit
    };
    Kind kind = Kind::Dump;
    int line = 0;
    int64_t frames = 0;            // Frames; Wait: its seconds in whole frames
    double seconds = 0;            // Wait, ClockBy, ClockTo
    eng::Vec2 point;               // Tap, Down, Move, Up
    std::string name;              // Set: field; SetKey: key
    std::string text;              // Press, Text, Type, Shot (file), Set and SetKey (value)
    eng::InputEvent::Key key = eng::InputEvent::Key::None;
    uint64_t seed = 0;
};

struct ScriptLine {
    std::optional<ScriptCommand> command; // nothing for a blank or comment line
    std::string error;                    // set when the line is bad
};

ScriptLine parseScriptLine(const std::string& line, int lineNumber);
