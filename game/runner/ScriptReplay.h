#pragma once
// A runner script played a piece at a time: every command but `dump` through the runner, each
// frame of `frames` and `wait` through the caller's step (so that the caller can time it or
// present it), as `tapstory --headless --script` would play it. A long script can be spread over
// many calls (the page replays one a display refresh); the benchmarks play it in one.
#include "runner/Runner.h"
#include "runner/ScriptCommand.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace eng {
class Director;
class VirtualClock;
}

// The commands of a script, one a line; false, with the line and the reason in `why`, at the
// first bad line.
bool parseScript(std::istream& in, std::vector<ScriptCommand>& commands, std::string& why);

class ScriptReplay {
public:
    // `clock` is the engine's (virtual) clock, moved on while the app is in the background.
    ScriptReplay(Runner& runner, eng::Director& director, eng::VirtualClock* clock, std::vector<ScriptCommand> commands);

    // Plays on until `maxFrames` frames have been stepped (the launch's first frame counts) or the
    // script is over; the frames stepped, or -1 when a command failed (error() says why).
    int64_t play(int64_t maxFrames, const std::function<void(eng::Director&)>& step);

    bool done() const { return stopped_ || next_ >= commands_.size(); }
    const std::string& error() const { return error_; }
    // The commands played so far, and in all.
    std::size_t played() const { return next_; }
    std::size_t size() const { return commands_.size(); }

private:
    int execute(const ScriptCommand& c);
    void advanceClock(double seconds);

    Runner& runner_;
    eng::Director& director_;
    eng::VirtualClock* clock_;
    std::vector<ScriptCommand> commands_;
    std::size_t next_ = 0;
    int64_t framesLeft_ = -1; // of the `frames` or `wait` under way; -1 before it starts
    bool stopped_ = false;
    std::string error_;
};
