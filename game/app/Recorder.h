#pragma once
// Recording a window session as a runner script: the seed and the clock it started with, then
// every input the window loop takes, with the frames that ran between them, so that
// `tapstory --headless --script FILE` plays the same session again and ends in the same state.
//
// While recording, the game's wall clock is a frame clock: it starts at the real time and moves
// 1/60 s with every frame, as the replay's virtual clock does. Where real time runs ahead of it
// (a trip to the background, a window that could not keep up) the clock is moved on to the real
// time at the next event, and the step is written as `clock +S`.
//
// What the script language cannot say is left out and counted: a second finger while one touch
// is down, and the text an input method shows while composing (its committed text is kept). A
// touch that the window cancels (focus lost while pressing) is written as a release far outside
// the screen, which no button takes for a press.
#include "engine/platform.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

namespace eng {
class Engine;
class VirtualClock;
} // namespace eng

class Recorder {
public:
    // Real time, seconds since the epoch.
    using RealTime = std::function<double()>;
    static double systemSeconds();

    // Where a cancelled touch is released.
    static constexpr float kOutside = -10000;
    // Real time this far ahead of the frame clock moves the clock on.
    static constexpr double kMaxDrift = 1.0;

    explicit Recorder(std::ostream& out, RealTime realTime = systemSeconds);

    // Before the app launches: gives `engine` the frame clock, starting at the real time, and
    // writes the seed (which the caller gives the engine's random source) and the clock.
    void start(eng::Engine& engine, uint64_t seed);
    // Every event the window loop takes (`RunOptions::onInput`), before the loop handles it.
    void onInput(const eng::InputEvent& e);
    // After the loop has returned: the frames run since the last event, and a final `dump`.
    void finish();

    // Events left out because the script language cannot say them.
    int skipped() const { return skipped_; }

private:
    // The frames run since the last line, and the clock's step to real time.
    void catchUp();
    void write(const std::string& line);
    std::string point(const char* command, eng::Vec2 p) const;

    std::ostream& out_;
    RealTime realTime_;
    eng::Engine* engine_ = nullptr;
    eng::VirtualClock* clock_ = nullptr;
    // Frames the script has run when its next line runs: the launch runs the first.
    uint64_t scriptFrames_ = 1;
    std::optional<int> heldTouch_;
    bool finished_ = false;
    int skipped_ = 0;
};
