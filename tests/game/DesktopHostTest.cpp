// The desktop host: the activity's command contract with the reminders kept in the save folder,
// and the commands that show them when they are due.
#include "../engine_services/test_support.h"
#include "app/DesktopHost.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using svc_test::LogCapture;
using svc_test::TempDir;

// Remembers what it was asked to arrange; refuses when told to.
class FakeScheduler : public ReminderScheduler {
public:
    // The hosts get only a reference to this record. It belongs to the fixture, so what one host
    // arranged can still be read after that host and its scheduler are gone.
    struct Log {
        std::vector<std::string> scheduled, cancelled;
        bool refuse = false;
    };
    explicit FakeScheduler(Log& log) : log_(log) {}
    // A refusal returns before anything is recorded, so a refused reminder leaves no entry in
    // `scheduled`. An accepted one becomes a single string, "unit delay text", which lets a test
    // compare the whole list at once.
    bool schedule(const std::string& unit, int delaySeconds, const std::string& text) override {
        if (log_.refuse) return false;
        log_.scheduled.push_back(unit + " " + std::to_string(delaySeconds) + " " + text);
        return true;
    }
    // Recorded even while `refuse` is set, so an empty `cancelled` list proves that the host did
    // not ask.
    void cancel(const std::string& unit) override { log_.cancelled.push_back(unit); }

private:
    // Not owned: the record has to outlive the scheduler that writes to it.
    Log& log_;
};

// Whole seconds, far below the range where a double loses integers, so sums such as kNow + 3600
// are exact and can be compared with EXPECT_EQ.
constexpr double kNow = 1767225600.0;

eng::HostCall cancelCall() { return {"cancelLocalNotification", "", "", "", 0, 0, 0}; }
// The text fills both the second and the third field. The number identifies the reminder: it ends
// up in the file and at the end of the unit name, as in tapstory-reminder-11.
eng::HostCall scheduleCall(const std::string& text, int delay, int number) {
    return {"onLocalNotification", text, text, "", delay, number, 0};
}

// Reads the raw JSON instead of going through DesktopHost::load, so the format on disk is checked
// independently of the host's own reader. A missing or empty file makes parse throw, which fails
// the test.
nlohmann::json fileOf(const TempDir& dir) {
    std::ifstream in(dir / DesktopHost::FILE_NAME);
    std::stringstream s;
    s << in.rdbuf();
    return nlohmann::json::parse(s.str());
}

class DesktopHostTest : public ::testing::Test {
protected:
    // Each call builds a new host on the same folder and the same log. Used as a temporary, the
    // host dies at the end of the statement, so several calls in a row stand for separate runs of
    // the game that share nothing but the file.
    std::unique_ptr<DesktopHost> makeHost(bool withScheduler = true) {
        return std::make_unique<DesktopHost>(dir.path(), [] { return kNow; },
                                             withScheduler ? std::make_unique<FakeScheduler>(log) : nullptr);
    }
    // GoogleTest makes a new fixture object for each test, so the folder and the log are not
    // shared between tests.
    TempDir dir;
    FakeScheduler::Log log;
};

// The fire time is the host's clock plus the delay: 1767225600 + 3600 gives 1767229200 for the
// first reminder. The scheduler gets the plain delay instead. The cancel at the start finds an
// empty list and must not disturb what follows.
TEST_F(DesktopHostTest, ScheduleKeepsEachReminderWithItsFireTime) {
    auto host = makeHost();
    host->nativeLaunch(cancelCall());
    host->nativeLaunch(scheduleCall("一小时后见", 3600, 1767225601));
    host->nativeLaunch(scheduleCall("想你了🌸", 86400, 1767225603));

    const auto doc = fileOf(dir);
    // Has to hold before the indexing below: `doc` is const, and the const operator[] of the JSON
    // library does not check array bounds.
    ASSERT_EQ(doc["reminders"].size(), 2u);
    EXPECT_EQ(doc["reminders"][0]["number"], 1767225601);
    EXPECT_EQ(doc["reminders"][0]["text"], "一小时后见");
    EXPECT_EQ(doc["reminders"][0]["fireAt"], kNow + 3600);
    EXPECT_EQ(doc["reminders"][1]["text"], "想你了🌸");
    EXPECT_EQ(doc["reminders"][1]["fireAt"], kNow + 86400);
    EXPECT_EQ(log.scheduled, (std::vector<std::string>{"tapstory-reminder-1767225601 3600 一小时后见",
                                                       "tapstory-reminder-1767225603 86400 想你了🌸"}));
}

// Three hosts, one after another. The last one arranged nothing itself, so the two units it stops
// can only have come from the list in the file.
TEST_F(DesktopHostTest, CancelClearsTheFileAndStopsWhatAnEarlierRunArranged) {
    makeHost()->nativeLaunch(scheduleCall("a", 3600, 11));
    makeHost()->nativeLaunch(scheduleCall("b", 7200, 12));
    // A later launch of the game: its first trip to the background cancels both.
    makeHost()->nativeLaunch(cancelCall());
    // The file stays in place after a cancel and must still parse; fileOf would throw if it were
    // gone.
    EXPECT_TRUE(fileOf(dir)["reminders"].empty());
    EXPECT_EQ(log.cancelled, (std::vector<std::string>{"tapstory-reminder-11", "tapstory-reminder-12"}));
    EXPECT_TRUE(DesktopHost::load(dir.path()).empty());
}

// The number is the key. Scheduling 7 again stops the unit already arranged under that number and
// replaces its entry, so the list stays at one and the old text cannot pop up beside the new one.
TEST_F(DesktopHostTest, SameNumberReplacesTheEarlierReminder) {
    auto host = makeHost();
    host->nativeLaunch(scheduleCall("old", 60, 7));
    host->nativeLaunch(scheduleCall("new", 120, 7));
    const auto kept = DesktopHost::load(dir.path());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].text, "new");
    EXPECT_EQ(log.cancelled, std::vector<std::string>{"tapstory-reminder-7"});
}

// A null scheduler is a supported set-up: the reminder still goes to the file, a log line says
// that it will not be shown, and a later cancel empties the list with no scheduler to call.
TEST_F(DesktopHostTest, WithoutASchedulerRemindersAreKeptOnly) {
    LogCapture logLines;
    auto host = makeHost(false);
    host->nativeLaunch(scheduleCall("kept", 60, 5));
    const auto kept = DesktopHost::load(dir.path());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].unit, "") << "nothing was arranged for it";
    EXPECT_EQ(logLines.count("kept, not shown"), 1);
    host->nativeLaunch(cancelCall());
    EXPECT_TRUE(DesktopHost::load(dir.path()).empty());
}

// The outcome of the scheduling has to be stored with the reminder: the second host knows of it
// just from the file, and still must not cancel a unit that was refused.
TEST_F(DesktopHostTest, RefusedScheduleIsStillKept) {
    log.refuse = true;
    makeHost()->nativeLaunch(scheduleCall("kept", 60, 5));
    makeHost()->nativeLaunch(cancelCall());
    EXPECT_TRUE(log.cancelled.empty()) << "nothing to stop for a reminder that was never arranged";
}

TEST_F(DesktopHostTest, UnknownCommandChangesNothing) {
    auto host = makeHost();
    host->nativeLaunch(scheduleCall("a", 60, 1));
    // Capturing starts after the valid reminder, so the count covers the unknown command alone.
    LogCapture logLines;
    host->nativeLaunch({"rebootPhone", "x", "x", "", 1, 2, 0});
    EXPECT_EQ(logLines.count("unknown command"), 1);
    EXPECT_EQ(DesktopHost::load(dir.path()).size(), 1u);
}

TEST_F(DesktopHostTest, DamagedFileIsSetAsideAndTheHostGoesOn) {
    // JSON cut off in the middle of an entry, as an interrupted write would leave it.
    dir.write(DesktopHost::FILE_NAME, "{\"reminders\": [ {\"number\": ");
    // Must be in place before the host is built, because the damaged list is read, and reported,
    // during construction.
    LogCapture logLines;
    auto host = makeHost();
    EXPECT_EQ(logLines.count("damaged"), 2) << "said once, and where it is kept";
    host->nativeLaunch(scheduleCall("fresh", 60, 3));
    EXPECT_EQ(DesktopHost::load(dir.path()).size(), 1u);
    // The name set aside carries a further suffix after ".damaged-", so files are matched by
    // prefix. Exactly one shows that the later write, which succeeds, sets nothing else aside.
    int aside = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        aside += e.path().filename().string().starts_with(std::string(DesktopHost::FILE_NAME) + ".damaged-");
    EXPECT_EQ(aside, 1);
}

TEST_F(DesktopHostTest, AListThatCannotBeWrittenIsSaidOncePerStreak) {
    auto host = makeHost();
    // A folder in the place of the list's temporary file: every write of the list fails.
    std::filesystem::create_directories(dir / (std::string(DesktopHost::FILE_NAME) + ".tmp"));
    LogCapture logLines;
    // Four trips of a cancel and a schedule make eight failing writes, and the log may hold just
    // one line about them.
    for (int trip = 0; trip < 4; ++trip) {
        host->nativeLaunch(cancelCall());
        host->nativeLaunch(scheduleCall("trip " + std::to_string(trip), 60, 1));
    }
    EXPECT_EQ(logLines.count("reminders: cannot write"), 1) << "one line for the streak";
    std::filesystem::remove(dir / (std::string(DesktopHost::FILE_NAME) + ".tmp"));
    // The last failed trip left reminder 1 in memory though it did not reach the disk. Number 2
    // joins it, so the first write that succeeds must put two entries in the file.
    host->nativeLaunch(scheduleCall("room again", 120, 2));
    EXPECT_EQ(logLines.count("works again"), 1);
    EXPECT_EQ(DesktopHost::load(dir.path()).size(), 2u) << "the list held in memory is written whole";
    // The success in between ended the streak, so the same obstacle has to be reported again.
    std::filesystem::create_directories(dir / (std::string(DesktopHost::FILE_NAME) + ".tmp"));
    host->nativeLaunch(cancelCall());
    EXPECT_EQ(logLines.count("reminders: cannot write"), 2) << "a new streak is said again";
}

TEST_F(DesktopHostTest, AClockFarOffSchedulesAndPrintsWithoutADate) {
    // 9.3e18 lies just above 2^63, about 9.22e18, and 1e300 is far beyond it. Converting such a
    // double to a 64-bit integer is undefined behaviour in C++, so the range has to be checked
    // before a date is worked out. The negative values cover the other end.
    for (double now : {1e300, -1e300, 9.3e18, -9.3e18}) {
        SCOPED_TRACE(now);
        // A folder for each clock value, so the printed list holds the reminder of that case
        // alone.
        TempDir folder;
        DesktopHost host(folder.path(), [now] { return now; }, nullptr);
        LogCapture logLines;
        host.nativeLaunch(scheduleCall("far", 60, 1));
        EXPECT_EQ(logLines.count("(no date)"), 1);
        std::ostringstream out;
        DesktopHost::print(folder.path(), now, out);
        // Position 0 means that the line opens with the placeholder, where the date would stand.
        EXPECT_EQ(out.str().find("(no date)"), 0u) << out.str();
    }
}

// The reminders go in with the later one first, so the printed order has to come from sorting. At
// kNow + 5000 the one due at 3600 counts as shown and the one due at 7200 does not.
TEST_F(DesktopHostTest, PrintListsByTimeAndMarksThoseShown) {
    auto host = makeHost();
    host->nativeLaunch(scheduleCall("later", 7200, 2));
    host->nativeLaunch(scheduleCall("sooner", 3600, 1));
    std::ostringstream out;
    DesktopHost::print(dir.path(), kNow + 5000, out);
    const std::string text = out.str();
    ASSERT_NE(text.find("sooner"), std::string::npos);
    EXPECT_LT(text.find("sooner"), text.find("later"));
    EXPECT_NE(text.find("(shown)  sooner"), std::string::npos);
    EXPECT_EQ(text.find("(shown)  later"), std::string::npos);

    std::ostringstream none;
    // A folder that does not exist reads as an empty list instead of an error.
    DesktopHost::print(dir.path() + "/nowhere", kNow, none);
    EXPECT_EQ(none.str(), "no pending reminders\n");
}

TEST(ReminderCommands, OutsideTextIsOneArgumentAfterTheOptions) {
    // Starts like an option and holds shell syntax and quotes. It must arrive unchanged, which
    // works because the command is a list of arguments and not a line for a shell to parse.
    const std::string text = "--help; $(rm -rf ~) \"quoted\" 'x'";
    const auto argv = reminderScheduleCommand("tapstory-reminder-5", 3600, text);
    ASSERT_FALSE(argv.empty());
    EXPECT_EQ(argv.front(), "systemd-run");
    EXPECT_EQ(argv.back(), text) << "the text is passed as it is, as the last argument";
    // notify-send stops reading options before the title and the text.
    ASSERT_GE(argv.size(), 3u);
    // The tail of the command is "--", title, text, so the marker is third from the end. The size
    // check above keeps the subtraction from wrapping around.
    EXPECT_EQ(argv[argv.size() - 3], "--");
    EXPECT_NE(std::find(argv.begin(), argv.end(), "--on-active=3600s"), argv.end());
    // A delay of 0 is raised to one second.
    const auto zero = reminderScheduleCommand("u", 0, "x");
    EXPECT_NE(std::find(zero.begin(), zero.end(), "--on-active=1s"), zero.end()) << "a due reminder shows at once";
    // Scheduling through systemd-run with --on-active creates a timer unit, so the cancel names
    // the ".timer" and not the bare unit.
    EXPECT_EQ(reminderCancelCommand("tapstory-reminder-5").back(), "tapstory-reminder-5.timer");
}

// Exit codes come back as they are, here 0, 1 and 7. A program that cannot be started gives -1,
// which no exit status can equal, and findOnPath answers with an empty string. Needs `true`,
// `false` and `sh` on the PATH.
TEST(ReminderCommands, RunProgramReportsExitStatusAndMissingPrograms) {
    EXPECT_EQ(runProgram({"true"}), 0);
    EXPECT_EQ(runProgram({"false"}), 1);
    EXPECT_EQ(runProgram({"sh", "-c", "exit 7"}), 7);
    EXPECT_EQ(runProgram({"tapstory-no-such-program"}), -1);
    EXPECT_EQ(findOnPath("tapstory-no-such-program"), "");
    EXPECT_FALSE(findOnPath("sh").empty());
}

} // namespace
