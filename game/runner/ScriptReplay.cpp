/*
 * Parses a runner script into commands and plays them in slices of a limited number of frames.
 * play hands single actions to the Runner through execute, and turns frames and waits into calls
 * of the caller's step. next_ and framesLeft_ carry the position from one call to the next, so a
 * call can stop in the middle of a wait and the following one goes on from there.
 */
#include "runner/ScriptReplay.h"

#include "engine/clock.h"
#include "engine/director.h"

#include <istream>
#include <sstream>

namespace {

using Kind = ScriptCommand::Kind;

constexpr int kQuit = -1; // Runner::execute's answer to `quit`

} // namespace

bool parseScript(std::istream& in, std::vector<ScriptCommand>& commands, std::string& why) {
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        ScriptLine parsed = parseScriptLine(line, number);
        if (!parsed.error.empty()) {
            why = "line " + std::to_string(number) + ": " + parsed.error;
            return false;
        }
        if (parsed.command) commands.push_back(*parsed.command);
    }
    return true;
}

ScriptReplay::ScriptReplay(Runner& runner, eng::Director& director, eng::VirtualClock* clock,
                           std::vector<ScriptCommand> commands)
    : runner_(runner), director_(director), clock_(clock), commands_(std::move(commands)) {}

int ScriptReplay::execute(const ScriptCommand& c) {
    std::ostringstream out, err;
    const int status = runner_.execute(c, out, err);
    // Quit is an ordinary end, so it leaves error_ empty and play still returns its count of
    // frames.
    if (status != Runner::EXIT_OK && status != kQuit) error_ = err.str();
    return status;
}

void ScriptReplay::advanceClock(double seconds) {
    if (clock_) clock_->advance(seconds);
}

int64_t ScriptReplay::play(int64_t maxFrames, const std::function<void(eng::Director&)>& step) {
    int64_t stepped = 0;
    while (!done()) {
        const ScriptCommand& c = commands_[next_];
        if (c.kind == Kind::Dump) {
            ++next_;
            continue;
        }
        if (c.kind != Kind::Frames && c.kind != Kind::Wait) {
            ++next_;
            if (execute(c) != Runner::EXIT_OK) {
                stopped_ = true; // a failed command, or `quit`
                return error_.empty() ? stepped : -1;
            }
            continue;
        }
        // A negative count means the command is only now starting; a resumed one skips the launch
        // and background checks. With the app already launched and animating, `frames 10` and
        // maxFrames 4 give 4, 4 and 2 frames over three calls.
        if (framesLeft_ < 0) {
            if (!runner_.launched()) {
                ScriptCommand launch; // no frames: only the launch, with its first frame
                launch.kind = Kind::Frames;
                if (execute(launch) != Runner::EXIT_OK) {
                    stopped_ = true;
                    return -1;
                }
                ++stepped;
            }
            if (!director_.isAnimating()) {
                // In the background: time alone goes on, as the runner does it.
                advanceClock(c.kind == Kind::Wait ? c.seconds : double(c.frames) * eng::Director::kFrameSeconds);
                ++next_;
                continue;
            }
            framesLeft_ = c.frames;
        }
        for (; framesLeft_ > 0; --framesLeft_) {
            if (stepped >= maxFrames) return stepped;
            if (!director_.isAnimating()) {
                // Animation stopped partway: the frames left become clock time in one go, so 6
                // left move the clock by 6 x kFrameSeconds.
                advanceClock(double(framesLeft_) * eng::Director::kFrameSeconds);
                break;
            }
            step(director_);
            ++stepped;
        }
        framesLeft_ = -1;
        ++next_;
    }
    return stepped;
}
