// The recorder's script: each kind of window input in the runner's language, the frames between
// events, the clock moved on where real time ran ahead, and what the language cannot say left out.
#include "app/Recorder.h"

#include "engine/director.h"
#include "engine/engine.h"
#include "engine/headless.h"
#include "engine/node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Type = eng::InputEvent::Type;
using Key = eng::InputEvent::Key;

eng::InputEvent touch(Type type, int id, float x, float y) {
    eng::InputEvent e;
    e.type = type;
    e.touchId = id;
    e.pos = {x, y};
    return e;
}
eng::InputEvent text(Type type, const std::string& s) {
    eng::InputEvent e;
    e.type = type;
    e.text = s;
    return e;
}
eng::InputEvent key(Key k) {
    eng::InputEvent e;
    e.type = Type::Key;
    e.key = k;
    return e;
}
eng::InputEvent life(Type type) {
    eng::InputEvent e;
    e.type = type;
    return e;
}

// An event after `framesBefore` more frames; `realJump` seconds of real time passing first.
struct Step {
    int framesBefore = 0;
    eng::InputEvent event;
    double realJump = 0;
};

// Lines equal, a clock step within a millisecond (the clock's sum rounds at the epoch's size).
bool sameLine(const std::string& expected, const std::string& actual) {
    // The 7 skips "clock +", leaving the seconds. "clock +3600" and "clock +3600.0000002" count as
    // equal, while "clock +3601" does not. Lines of other kinds must match exactly.
    if (expected.starts_with("clock +") && actual.starts_with("clock +"))
        return std::abs(std::stod(expected.substr(7)) - std::stod(actual.substr(7))) < 1e-3;
    return expected == actual;
}

// Runs a Recorder on a headless engine against a real time the test controls. step moves the frame
// clock and real_ together, while a step's realJump moves real_ alone; the gap between the two is
// what the recorder has to write as a clock line.
class RecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = eng::makeHeadlessEngine();
        engine_->director().runWithScene(eng::Scene::create());
    }
    // The lines after the header (seed and clock), up to the final dump's comment.
    std::vector<std::string> record(const std::vector<Step>& steps, int framesAtEnd = 0) {
        std::ostringstream out;
        // The recorder reads real_ through this callback, so a change made between two events is
        // seen at the next reading.
        Recorder recorder(out, [this] { return real_; });
        recorder.start(*engine_, 7);
        // The window launches the app and runs its first frame before input can arrive.
        step(1);
        for (const Step& s : steps) {
            step(s.framesBefore);
            // The jump comes after the frames and before the event, so the recorder meets the
            // whole gap when the input arrives.
            real_ += s.realJump;
            recorder.onInput(s.event);
        }
        step(framesAtEnd);
        recorder.finish();
        skipped_ = recorder.skipped();

        std::vector<std::string> lines;
        std::istringstream in(out.str());
        bool header = true;
        for (std::string line; std::getline(in, line);) {
            // Drops everything up to and including the first clock line. Later clock lines are
            // kept, because header is false by then.
            if (header) {
                header = !line.starts_with("clock ");
                continue;
            }
            // Stops before the closing dump, which would otherwise have to be listed in every
            // expected result.
            if (line == "# the state at the end of the session") break;
            lines.push_back(line);
        }
        return lines;
    }
    // Frames as the window runs them: the frame clock and real time both move 1/60 s.
    void step(int frames) {
        for (int i = 0; i < frames; ++i) {
            engine_->director().stepFrame();
            real_ += eng::Director::kFrameSeconds;
        }
    }

    std::unique_ptr<eng::Engine> engine_;
    // The quarter second is exact in a double, so the header's clock line can be compared as text.
    double real_ = 1767225600.25;
    int skipped_ = 0;
};

TEST_F(RecorderTest, StartsWithTheSeedAndTheRealTimeAndGivesTheEngineAFrameClock) {
    std::ostringstream out;
    // Real time stands still here, so the second that passes below can come only from the frames.
    Recorder recorder(out, [] { return 1767225600.25; });
    recorder.start(*engine_, 1234567);
    EXPECT_NE(out.str().find("\nseed 1234567\nclock 1767225600.25\n"), std::string::npos) << out.str();
    EXPECT_DOUBLE_EQ(engine_->clock().now(), 1767225600.25);
    for (int i = 0; i < 60; ++i)
        engine_->director().stepFrame();
    EXPECT_NEAR(engine_->clock().now(), 1767225601.25, 1e-5) << "one second of frames is one second";
}

TEST_F(RecorderTest, WritesEachInputInTheRunnersLanguageWithTheFramesBetween) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<std::string> lines;
        int framesAtEnd = 0;
    };
    // A frames line counts the frames since the previous event, and a gap of 0 writes none: the
    // drag's gaps of 0, 1, 0 and 2 give "frames 1" before its first move and "frames 2" before its
    // release. Coordinates such as 11.125 are exact in a float, so they print without rounding
    // digits.
    const std::vector<Case> cases = {
        {"a press and release, where the frames count from the launch frame",
         {{29, touch(Type::TouchDown, 0, 320.5f, 700.25f)}, {3, touch(Type::TouchUp, 0, 320.5f, 700.25f)}},
         {"frames 29", "down 320.5 700.25", "frames 3", "up 320.5 700.25"}},
        {"a drag; input of one frame gap has no frames line",
         {{0, touch(Type::TouchDown, 0, 10, 20)},
          {1, touch(Type::TouchMove, 0, 11.125f, 20)},
          {0, touch(Type::TouchMove, 0, 12, 21)},
          {2, touch(Type::TouchUp, 0, 12, 21)}},
         {"down 10 20", "frames 1", "move 11.125 20", "move 12 21", "frames 2", "up 12 21"}},
        {"typed text, the keys, and a composition left to its committed text",
         {{5, text(Type::Composition, "xiao")},
          {0, text(Type::Text, "小明 #1")},
          {0, key(Key::Backspace)},
          {0, key(Key::Enter)},
          {0, key(Key::Escape)},
          {0, key(Key::None)}},
         {"frames 5", "type 小明 #1", "key backspace", "key enter", "key escape"}},
        {"text with a line break keeps the line",
         {{0, text(Type::Text, "a\nb\r")}, {0, text(Type::Text, "\n")}},
         {"type ab"}},
        {"a second finger while one is down is left out",
         {{0, touch(Type::TouchDown, 0, 1, 2)},
          {0, touch(Type::TouchDown, 3, 50, 60)},
          {1, touch(Type::TouchMove, 3, 55, 65)},
          {0, touch(Type::TouchUp, 3, 55, 65)},
          {0, touch(Type::TouchUp, 0, 1, 2)}},
         {"down 1 2", "frames 1", "up 1 2", "# 3 touch events of a second finger were left out"}},
        {"a touch cancelled by the window ends far outside the screen",
         {{4, touch(Type::TouchDown, 0, 100, 100)},
          {2, touch(Type::TouchCancel, 0, 100, 100)},
          {0, life(Type::Background)}},
         {"frames 4", "down 100 100", "frames 2", "up -10000 -10000", "background"}},
        {"a trip to the background moves the clock on to the real time before coming back",
         {{10, life(Type::Background)}, {0, life(Type::Foreground), 3600}},
         {"frames 10", "background", "clock +3600", "foreground"}},
        {"closing is a trip to the background; the frames after the last event are run",
         {{3, life(Type::Quit)}},
         {"frames 3", "background"}},
        {"frames after the last input are run before the final dump",
         {{0, touch(Type::TouchDown, 0, 5, 5)}},
         {"down 5 5", "frames 12"},
         12},
    };
    for (const Case& c : cases) {
        // SetUp alone would build the new engine before the assignment destroyed the old one;
        // resetting first keeps two from existing at once.
        engine_.reset();
        SetUp();
        // Undoes the frames and jumps of the case before, such as the 3600 seconds of the
        // background trip, so that each case starts at the same time.
        real_ = 1767225600.25;
        const std::vector<std::string> lines = record(c.steps, c.framesAtEnd);
        // Stops the whole test on a wrong count, because the loop below indexes both lists by the
        // same number. A wrong text only fails its own line, and the remaining cases still run.
        ASSERT_EQ(lines.size(), c.lines.size()) << c.what;
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_TRUE(sameLine(c.lines[i], lines[i])) << c.what << ": " << lines[i] << " for " << c.lines[i];
    }
}

TEST_F(RecorderTest, AWindowThatFellBehindRealTimeHasItsClockMovedOnAtTheNextEvent) {
    // Real time runs 0.9 s ahead: not yet worth a line; 1.5 s ahead: moved on at the next event.
    const auto lines = record({{5, touch(Type::TouchDown, 0, 1, 1), 0.9},
                               {5, touch(Type::TouchUp, 0, 1, 1), 0.6},
                               {1, touch(Type::TouchDown, 0, 2, 2)}});
    // The seven lines are "frames 5", "down 1 1", "frames 5", the clock step, "up 1 1", "frames 1"
    // and "down 2 2". The first event writes no clock line for its 0.9 s, but the gap is not lost:
    // the next event adds 0.6 and the line carries the full 1.5.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[2], "frames 5");
    ASSERT_TRUE(lines[3].starts_with("clock +1.5")) << lines[3];
    EXPECT_NEAR(std::stod(lines[3].substr(7)), 1.5, 1e-6);
    EXPECT_EQ(lines[4], "up 1 1");
    EXPECT_EQ(lines[5], "frames 1") << "no second step: the clock follows real time again";
    // Recording the step also moves the engine's own clock by it. Were it only written to the
    // script, the session would stay 1.5 s behind real time and part from its replay.
    EXPECT_NEAR(engine_->clock().now(), real_, 1e-6);
}

TEST_F(RecorderTest, EndsWithADumpOfTheFinalState) {
    std::ostringstream out;
    Recorder recorder(out, [] { return 1767225600.0; });
    recorder.start(*engine_, 1);
    recorder.finish();
    // The second finish and the touch after it reach a script that is already closed. The text
    // must still end with the dump, and the touch must leave no "down" line.
    recorder.finish();
    recorder.onInput(touch(Type::TouchDown, 0, 1, 1));
    const std::string s = out.str();
    EXPECT_TRUE(s.ends_with("# the state at the end of the session\ndump\n")) << s;
    EXPECT_EQ(s.find("down"), std::string::npos) << "nothing is written after the end";
}

} // namespace
