/*
 * Turns the window's input events into lines of a runner script while the session plays. start
 * puts a frame clock into the engine and writes the opening lines. onInput calls catchUp before it
 * writes an event, so the frames and any clock step since the last line come first and the event
 * lands on the same frame in the replay. finish writes the frames left over and the closing dump.
 * start has to come first: onInput and finish do nothing until engine_ is set, and nothing more is
 * written after finish.
 */
#include "app/Recorder.h"

#include "engine/clock.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/store.h"

#include <chrono>
#include <fmt/format.h>
#include <ostream>

namespace {

using Type = eng::InputEvent::Type;

// The shortest text that reads back as the same number.
template <typename T> std::string number(T v) { return fmt::format("{}", v); }

// The names are the ones the script's key command takes; null stands for a key that a script
// cannot say.
const char* keyName(eng::InputEvent::Key k) {
    switch (k) {
    case eng::InputEvent::Key::Enter:
        return "enter";
    case eng::InputEvent::Key::Backspace:
        return "backspace";
    case eng::InputEvent::Key::Escape:
        return "escape";
    case eng::InputEvent::Key::Space:
        return "space";
    case eng::InputEvent::Key::None:
        break;
    }
    return nullptr;
}

// A line of typed text: what a script line can hold (never a line break).
std::string oneLine(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '\n' && c != '\r') out += c;
    return out;
}

} // namespace

double Recorder::systemSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

Recorder::Recorder(std::ostream& out, RealTime realTime) : out_(out), realTime_(std::move(realTime)) {}

void Recorder::start(eng::Engine& engine, uint64_t seed) {
    engine_ = &engine;
    const double now = realTime_();
    // The clock is handed to the engine below, so clock_ is a plain pointer taken before the move
    // and is good only while the engine keeps this clock.
    auto clock = std::make_unique<eng::VirtualClock>(now);
    clock_ = clock.get();
    engine.setClock(std::move(clock));
    write("# A tapstory session recorded in the window; replay it with");
    write("#   tapstory --headless --script THIS_FILE --save-dir NEW_FOLDER");
    if (!engine.store().all().empty())
        write("# It started from a saved game: replay it on a copy of that save folder.");
    // Both lines must precede every other command: a seed is taken only before the first frame,
    // and a clock line there sets the time of the launch.
    write("seed " + std::to_string(seed));
    write("clock " + number(now));
}

void Recorder::write(const std::string& line) {
    out_ << line << '\n';
    out_.flush(); // a session ended by a crash keeps what came before
}

std::string Recorder::point(const char* command, eng::Vec2 p) const {
    return std::string(command) + " " + number(p.x) + " " + number(p.y);
}

void Recorder::catchUp() {
    // scriptFrames_ starts at 1 for the launch frame: a first event at frame 31 writes "frames
    // 30", and a second event in that same frame writes no frames line.
    const uint64_t frames = engine_->director().frameCount();
    if (frames > scriptFrames_) {
        write("frames " + std::to_string(frames - scriptFrames_));
        scriptFrames_ = frames;
    }
    // With the frame clock at 100 and real time at 103.5 this writes "clock +3.5". A lag of up to
    // one second is left to build up, and a frame clock that is ahead is not moved back.
    const double drift = realTime_() - clock_->now();
    if (drift > kMaxDrift) {
        clock_->advance(drift);
        write("clock +" + number(drift));
    }
}

void Recorder::onInput(const eng::InputEvent& e) {
    if (!engine_ || finished_) return;
    switch (e.type) {
    case Type::TouchDown:
        // The later moves and the release of this second finger fail the id test below, so
        // skipped_ counts events, not fingers.
        if (heldTouch_) {
            ++skipped_;
            return;
        }
        catchUp();
        heldTouch_ = e.touchId;
        write(point("down", e.pos));
        return;
    case Type::TouchMove:
    case Type::TouchUp:
    case Type::TouchCancel:
        // An empty heldTouch_ equals no id, so a move or release without a recorded press is
        // skipped too.
        if (heldTouch_ != e.touchId) {
            ++skipped_;
            return;
        }
        catchUp();
        if (e.type == Type::TouchMove) {
            write(point("move", e.pos));
            return;
        }
        heldTouch_.reset();
        write(e.type == Type::TouchUp ? point("up", e.pos) : point("up", {kOutside, kOutside}));
        return;
    case Type::Text:
        // Text made only of line breaks writes nothing, and the frames up to it are counted at the
        // next event.
        if (const std::string text = oneLine(e.text); !text.empty()) {
            catchUp();
            write("type " + text);
        }
        return;
    case Type::Composition:
        // Shown while an input method composes; the committed text follows as Text.
        return;
    case Type::Key:
        if (const char* name = keyName(e.key)) {
            catchUp();
            write(std::string("key ") + name);
        }
        return;
    case Type::Background:
    case Type::Quit: // closing runs the trip to the background
        catchUp();
        write("background");
        return;
    case Type::Foreground:
        catchUp();
        write("foreground");
        return;
    }
}

void Recorder::finish() {
    if (!engine_ || finished_) return;
    const uint64_t frames = engine_->director().frameCount();
    if (frames > scriptFrames_) write("frames " + std::to_string(frames - scriptFrames_));
    scriptFrames_ = frames;
    if (skipped_ > 0) write("# " + std::to_string(skipped_) + " touch events of a second finger were left out");
    write("# the state at the end of the session");
    write("dump");
    finished_ = true;
}
