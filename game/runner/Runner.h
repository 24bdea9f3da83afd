#pragma once
// The scripted runner: plays the game from a script of commands, one a line, on a virtual clock,
// and writes what the script asks to see (dumps, pictures). Input commands queue their events
// for the next frame; `frames` and `wait` run frames, or, while the app is in the background,
// only move the clock on. The app launches when the first command other than `seed` or `clock`
// runs, so that a script's seed and clock govern the launch too; launching includes the app's
// first frame, in which the first screen comes on (as on a device, where the frame loop starts
// at once).
#include "runner/ScriptCommand.h"
#include "runner/StateDump.h"

#include <functional>
#include <iosfwd>
#include <string>

namespace eng {
class AppDelegate;
class VirtualClock;
}

class Runner {
public:
    static constexpr int EXIT_OK = 0;
    static constexpr int EXIT_BAD_SCRIPT = 2;
    static constexpr int EXIT_NO_SUCH_TEXT = 3;

    struct Context {
        eng::AppDelegate* app = nullptr;    // launched on the first command
        eng::VirtualClock* clock = nullptr; // the engine's clock
        DumpSources sources;
        // Writes the current frame as a PNG; empty when this run draws nothing.
        std::function<bool(const std::string& file, std::string& error)> shot;
    };

    explicit Runner(Context context);

    // Runs the script to its end or to `quit`; the exit status (EXIT_*). Each output line is
    // flushed as it is written, so that another program can drive the game line by line.
    int run(std::istream& script, std::ostream& out, std::ostream& err);
    // Runs one parsed command; EXIT_OK to go on, another status to stop with it, or -1 for quit.
    int execute(const ScriptCommand& command, std::ostream& out, std::ostream& err);

    bool launched() const { return launched_; }
    // The script stopped at `quit`: the app is to end as a killed one would, writing nothing more
    // (the end of the script closes it as the player would).
    bool quitAsKilled() const { return quit_; }
    bool inBackground() const { return background_; }
    nlohmann::json dump();

private:
    void launch();
    void runFrames(int64_t count);
    void queueTouch(eng::InputEvent::Type type, eng::Vec2 point, int touchId);
    int fail(const ScriptCommand& c, std::ostream& err, const std::string& why, int status = EXIT_BAD_SCRIPT);

    Context ctx_;
    bool launched_ = false;
    bool quit_ = false;
    bool background_ = false;
    int nextTouchId_ = 1;
    int heldTouchId_ = 0;
};
