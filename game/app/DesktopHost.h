#pragma once
// The desktop's host: the Android activity's command contract, with the pending reminders kept in
// the save folder ("reminders.json"). "cancelLocalNotification" drops them all;
// "onLocalNotification" adds one due `delay` seconds from now. Where the desktop can show
// notifications (ReminderScheduler) each reminder is also arranged to show when it is due.
#include "app/ReminderScheduler.h"
#include "engine/host.h"

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

struct Reminder {
    int number = 0;        // the notification number of the host call (now + ordinal)
    std::string text;
    double fireAt = 0;     // seconds since the epoch
    std::string unit;      // its name with the scheduler; empty when it was only kept
    bool operator==(const Reminder&) const = default;
};

class DesktopHost : public eng::HostBridge {
public:
    static constexpr const char* FILE_NAME = "reminders.json";

    // `scheduler` may be null: reminders are then kept and logged only.
    DesktopHost(std::string folder, std::function<double()> now, std::unique_ptr<ReminderScheduler> scheduler);

    void nativeLaunch(const eng::HostCall& call) override;

    // The reminders kept in `folder`, by fire time. A missing file is none; a damaged one is
    // logged and read as none.
    static std::vector<Reminder> load(const std::string& folder);
    // Prints the kept reminders, one a line, with their local fire time; those whose time has
    // passed are marked as shown.
    static void print(const std::string& folder, double now, std::ostream& out);

private:
    void cancelAll();
    void add(const eng::HostCall& call);
    void store();

    std::string folder_;
    std::function<double()> now_;
    std::unique_ptr<ReminderScheduler> scheduler_;
    std::vector<Reminder> reminders_;
    bool writeFailing_ = false; // the last write of the list failed (said once)
};
