/*
 * Turns one line of a script into a command, or into an error text that names the problem or the
 * usage. The first word is split off and chooses a branch; the rest is used either as separate
 * words, where a comment may follow, or raw, where every character belongs to the value. Nothing
 * is carried out here and no state is kept between lines. The result has three forms: a command,
 * an error, or neither for a line with nothing to do.
 */
#include "runner/ScriptCommand.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

using Kind = ScriptCommand::Kind;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The command word and the rest after one blank.
void splitWord(const std::string& s, std::string& word, std::string& rest) {
    std::size_t i = 0;
    while (i < s.size() && isBlank(s[i])) ++i;
    std::size_t j = i;
    while (j < s.size() && !isBlank(s[j])) ++j;
    word = s.substr(i, j - i);
    // Only one blank is dropped, so further ones stay in the text: "text  hi" with two blanks
    // gives the rest " hi". A line that ends with the word gives an empty rest.
    rest = j < s.size() ? s.substr(j + 1) : std::string{};
}

// Blank-separated words, stopping at a comment.
std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    std::string w;
    while (in >> w) {
        // A comment has to start a word: "1.5 # pause" gives just "1.5", but "1.5#pause" stays one
        // word and then fails as a number.
        if (w[0] == '#') break;
        out.push_back(w);
    }
    return out;
}

bool readDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // The whole string must be used up, which refuses "3x". strtod also accepts "inf" and "nan",
    // so finiteness is tested apart. On failure `out` keeps its value.
    if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool readCount(const std::string& s, int64_t& out) {
    // Signs are turned away here because strtoll would take them.
    if (s.empty() || s[0] == '-' || s[0] == '+') return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    // A number too large for long long sets errno and is refused instead of being cut down to the
    // largest value.
    if (errno != 0 || end != s.c_str() + s.size()) return false;
    out = v;
    return true;
}

ScriptLine bad(std::string why) { return {std::nullopt, std::move(why)}; }

} // namespace

ScriptLine parseScriptLine(const std::string& rawLine, int lineNumber) {
    std::string line = rawLine;
    // Lines from a file with CRLF endings keep the carriage return after getline; left in, it
    // would become part of a raw text such as that of "press".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string word, rest;
    splitWord(line, word, rest);
    if (word.empty() || word[0] == '#') return {};

    ScriptCommand c;
    c.line = lineNumber;
    const std::vector<std::string> args = words(rest);
    // An empty string means that the count is right; otherwise it is the message to return.
    auto wantArgs = [&](std::size_t n, const char* usage) -> std::string {
        return args.size() == n ? std::string{} : std::string("usage: ") + usage;
    };

    if (word == "frames" || word == "wait") {
        const bool isWait = word == "wait";
        if (auto e = wantArgs(1, isWait ? "wait SECONDS" : "frames N"); !e.empty()) return bad(e);
        if (isWait) {
            double s = 0;
            // The limit matches the one for "frames": 1e7 seconds at 60 frames each are 600000000.
            if (!readDouble(args[0], s) || s < 0 || s > 1e7) return bad("wait: not a number of seconds: " + args[0]);
            c.seconds = s;
            // Rounded to the nearest frame: 0.5 gives 30, 0.01 gives 1 (from 0.6) and 0.008 gives
            // 0 (from 0.48). The seconds are kept as well, for a wait while the frame loop is
            // stopped.
            c.frames = std::llround(s * 60.0);
        } else if (!readCount(args[0], c.frames) || c.frames > 600000000) {
            return bad("frames: not a number of frames: " + args[0]);
        }
        c.kind = isWait ? Kind::Wait : Kind::Frames;
        return {c, {}};
    }
    if (word == "tap" || word == "down" || word == "move" || word == "up") {
        const std::string usage = word + " X Y";
        if (auto e = wantArgs(2, usage.c_str()); !e.empty()) return bad(e);
        double x = 0, y = 0;
        if (!readDouble(args[0], x) || !readDouble(args[1], y)) return bad(word + ": not a point: " + rest);
        c.point = {static_cast<float>(x), static_cast<float>(y)};
        c.kind = word == "tap" ? Kind::Tap : word == "down" ? Kind::Down : word == "move" ? Kind::Move : Kind::Up;
        return {c, {}};
    }
    if (word == "press" || word == "text" || word == "type") {
        // Taken raw, so a # and anything after it are part of the text. Only "press" needs a text;
        // the other two may be empty.
        c.text = rest;
        if (word == "press" && c.text.empty()) return bad("usage: press TEXT");
        c.kind = word == "press" ? Kind::Press : word == "text" ? Kind::Text : Kind::Type;
        return {c, {}};
    }
    if (word == "key") {
        if (auto e = wantArgs(1, "key enter|space|backspace|escape"); !e.empty()) return bad(e);
        if (args[0] == "enter") c.key = eng::InputEvent::Key::Enter;
        else if (args[0] == "space") c.key = eng::InputEvent::Key::Space;
        else if (args[0] == "backspace") c.key = eng::InputEvent::Key::Backspace;
        else if (args[0] == "escape") c.key = eng::InputEvent::Key::Escape;
        else return bad("key: unknown key " + args[0] + " (enter, space, backspace or escape)");
        c.kind = Kind::Key;
        return {c, {}};
    }
    if (word == "seed") {
        int64_t n = 0;
        if (auto e = wantArgs(1, "seed N"); !e.empty()) return bad(e);
        if (!readCount(args[0], n)) return bad("seed: not a whole number: " + args[0]);
        // The count was read as a signed number, so the largest seed a script can give is
        // 9223372036854775807.
        c.seed = static_cast<uint64_t>(n);
        c.kind = Kind::Seed;
        return {c, {}};
    }
    if (word == "clock") {
        if (auto e = wantArgs(1, "clock +SECONDS | clock EPOCH"); !e.empty()) return bad(e);
        // The sign decides the meaning: "clock +60" moves the clock by 60 seconds, "clock 60" sets
        // it to second 60. Arguments are never empty words, so the first character exists.
        const bool relative = args[0][0] == '+' || args[0][0] == '-';
        // The plus is cut off before reading, while a minus stays and gives a negative step.
        if (!readDouble(relative && args[0][0] == '+' ? args[0].substr(1) : args[0], c.seconds) ||
            (!relative && c.seconds < 0)) {
            return bad("clock: not a time: " + args[0]);
        }
        c.kind = relative ? Kind::ClockBy : Kind::ClockTo;
        return {c, {}};
    }
    if (word == "set" || word == "setkey") {
        std::string value;
        // The same split as for the command word, applied to the rest: "set a 1 2" gives the name
        // "a" and the value "1 2". A missing value is passed on as an empty text.
        splitWord(rest, c.name, value);
        if (c.name.empty()) return bad(word == "set" ? "usage: set FIELD VALUE" : "usage: setkey KEY VALUE");
        c.text = value;
        c.kind = word == "set" ? Kind::Set : Kind::SetKey;
        return {c, {}};
    }
    if (word == "shot") {
        if (rest.empty()) return bad("usage: shot FILE");
        c.text = rest;
        c.kind = Kind::Shot;
        return {c, {}};
    }
    struct Plain {
        const char* word;
        Kind kind;
    };
    for (const Plain p : {Plain{"background", Kind::Background}, Plain{"foreground", Kind::Foreground},
                          Plain{"dump", Kind::Dump}, Plain{"quit", Kind::Quit}}) {
        if (word == p.word) {
            // Counted after comments are dropped, so "quit # done" is accepted.
            if (!args.empty()) return bad(word + " takes no arguments");
            c.kind = p.kind;
            return {c, {}};
        }
    }
    return bad("unknown command: " + word);
}
