/*
 * Plays a script against the running engine, one line at a time. run() reads and parses a line,
 * execute() carries it out, and the first status other than EXIT_OK ends the script. Touches, text
 * and keys are only queued on the director, so a script needs a frame command after them to see
 * their effect. The flags for launched and background and the id of the held touch carry over from
 * one command to the next.
 */
#include "runner/Runner.h"

#include "data/AppData.h"
#include "data/PlayerData.h"
#include "engine/clock.h"
#include "engine/director.h"
#include "engine/engine.h"

#include <istream>
#include <ostream>

namespace {

using Kind = ScriptCommand::Kind;
using Type = eng::InputEvent::Type;

// Lies outside the EXIT_* values, so that run() can tell an asked-for end from a failure; it then
// returns EXIT_OK itself.
constexpr int kQuit = -1;

void writeLine(std::ostream& out, const std::string& line) { out << line << std::endl; }

} // namespace

Runner::Runner(Context context) : ctx_(std::move(context)) {}

int Runner::run(std::istream& script, std::ostream& out, std::ostream& err) {
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        ++number;
        const ScriptLine parsed = parseScriptLine(line, number);
        if (!parsed.error.empty()) {
            writeLine(err, "line " + std::to_string(number) + ": " + parsed.error);
            return EXIT_BAD_SCRIPT;
        }
        if (!parsed.command) continue;
        const int status = execute(*parsed.command, out, err);
        if (status == kQuit) {
            quit_ = true;
            return EXIT_OK;
        }
        if (status != EXIT_OK) return status;
    }
    // A script of comments alone is still one start of the app.
    if (!launched_) launch();
    return EXIT_OK;
}

int Runner::fail(const ScriptCommand& c, std::ostream& err, const std::string& why, int status) {
    writeLine(err, "line " + std::to_string(c.line) + ": " + why);
    return status;
}

void Runner::launch() {
    launched_ = true;
    ctx_.app->applicationDidFinishLaunching();
    // A device runs the first frame straight after launching: the first screen comes on in it.
    runFrames(1);
}

void Runner::queueTouch(Type type, eng::Vec2 point, int touchId) {
    eng::InputEvent e;
    e.type = type;
    e.touchId = touchId;
    e.pos = point;
    eng::engine().director().queueInput(e);
}

void Runner::runFrames(int64_t count) {
    eng::Director& director = eng::engine().director();
    for (int64_t i = 0; i < count; ++i) {
        // Asked again before each frame, because the loop can stop midway: if 10 frames are wanted
        // and it is found stopped at i = 4, the clock moves on by the 6 that are left.
        if (!director.isAnimating()) {
            // The frame loop is stopped (the app is in the background): time alone goes on.
            ctx_.clock->advance(static_cast<double>(count - i) * eng::Director::kFrameSeconds);
            return;
        }
        director.stepFrame();
    }
}

nlohmann::json Runner::dump() { return dumpState(ctx_.sources, background_); }

int Runner::execute(const ScriptCommand& c, std::ostream& out, std::ostream& err) {
    eng::Director& director = eng::engine().director();
    // Handled ahead of the launch below, which runs a frame and would make the seed too late. A
    // "clock" line may come before it, since that does not launch the app.
    if (c.kind == Kind::Seed) {
        if (director.frameCount() > 0) return fail(c, err, "seed: only before the first frame");
        eng::engine().random().reseed(c.seed);
        return EXIT_OK;
    }
    // A clock set before anything else is the time the app launches at (a recorded session's).
    const bool clock = c.kind == Kind::ClockBy || c.kind == Kind::ClockTo;
    // The launch has a frame of its own, so a script that starts with "frames 10" has run 11 when
    // the command ends.
    if (!launched_ && !clock) launch();

    switch (c.kind) {
    case Kind::Frames:
        runFrames(c.frames);
        break;
    case Kind::Wait:
        // In the background the exact seconds are used, not the rounded frame count: "wait 0.01"
        // moves the clock by 0.01.
        if (director.isAnimating()) runFrames(c.frames);
        else ctx_.clock->advance(c.seconds);
        break;
    case Kind::Tap: {
        // Each touch gets a fresh id, so a tap can be made while another touch is held: "down"
        // takes 1, a tap takes 2, and "up" still ends 1.
        const int id = nextTouchId_++;
        queueTouch(Type::TouchDown, c.point, id);
        queueTouch(Type::TouchUp, c.point, id);
        break;
    }
    case Kind::Down:
        // 0 means that no touch is held; ids start at 1, so no real touch can be mistaken for it.
        if (heldTouchId_ != 0) return fail(c, err, "down: a touch is down already (up first)");
        heldTouchId_ = nextTouchId_++;
        queueTouch(Type::TouchDown, c.point, heldTouchId_);
        break;
    case Kind::Move:
    case Kind::Up:
        if (heldTouchId_ == 0) return fail(c, err, std::string(c.kind == Kind::Move ? "move" : "up") + ": no touch is down");
        queueTouch(c.kind == Kind::Move ? Type::TouchMove : Type::TouchUp, c.point, heldTouchId_);
        if (c.kind == Kind::Up) heldTouchId_ = 0;
        break;
    case Kind::Press: {
        // The whole text must match, and when several nodes show it the first one found is
        // pressed. The scene is searched as it stands now, before any queued input has been
        // played.
        for (const VisibleText& t : visibleTexts(director.getRunningScene())) {
            if (t.text == c.text) {
                const int id = nextTouchId_++;
                queueTouch(Type::TouchDown, t.centre, id);
                queueTouch(Type::TouchUp, t.centre, id);
                return EXIT_OK;
            }
        }
        return fail(c, err, "press: no visible text \"" + c.text + "\"", EXIT_NO_SUCH_TEXT);
    }
    case Kind::Text:
    case Kind::Type: {
        // With nothing to write no text event is sent, so an empty "type" does nothing and an
        // empty "text" sends Enter alone.
        if (!c.text.empty()) {
            eng::InputEvent e;
            e.type = Type::Text;
            e.text = c.text;
            director.queueInput(e);
        }
        if (c.kind == Kind::Text) {
            eng::InputEvent enter;
            enter.type = Type::Key;
            enter.key = eng::InputEvent::Key::Enter;
            director.queueInput(enter);
        }
        break;
    }
    case Kind::Key: {
        eng::InputEvent e;
        e.type = Type::Key;
        e.key = c.key;
        director.queueInput(e);
        break;
    }
    case Kind::ClockBy:
        ctx_.clock->advance(c.seconds);
        break;
    case Kind::ClockTo:
        ctx_.clock->set(c.seconds);
        break;
    case Kind::Background:
        // Already in the background: the system sends nothing more.
        if (!background_) {
            background_ = true;
            ctx_.app->applicationDidEnterBackground();
        }
        break;
    case Kind::Foreground:
        if (background_) {
            background_ = false;
            ctx_.app->applicationWillEnterForeground();
        }
        break;
    case Kind::Set: {
        std::string why;
        // A refused name or value returns before the save, so the script stops without writing the
        // player data.
        if (!PlayerData::getInstance()->setFieldFromText(c.name, c.text, &why)) return fail(c, err, "set: " + why);
        PlayerData::save();
        break;
    }
    case Kind::SetKey: {
        std::string why;
        if (!AppData::setFromText(c.name, c.text, &why)) return fail(c, err, "setkey: " + why);
        break;
    }
    case Kind::Dump:
        // One line per dump, for programs that read line by line. The replace handler puts a
        // substitute character for invalid UTF-8, where the default would throw.
        writeLine(out, dump().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        break;
    case Kind::Shot: {
        if (!ctx_.shot) return fail(c, err, "shot: pictures need --offscreen");
        std::string why;
        // Status 1 tells a picture that could not be written from a mistake in the script, which
        // gives 2.
        if (!ctx_.shot(c.text, why)) return fail(c, err, "shot: " + why, 1);
        break;
    }
    case Kind::Quit:
        return kQuit;
    case Kind::Seed:
        // Not reached, as this command has returned before the switch.
        break;
    }
    return EXIT_OK;
}
