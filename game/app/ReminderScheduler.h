#pragma once
// Shows the desktop's reminders when they are due: each is a transient user timer of the service
// manager that runs the notification tool once. Programs are started without a shell and the
// reminder's text travels as one argument.
#include <memory>
#include <string>
#include <vector>

class ReminderScheduler {
public:
    virtual ~ReminderScheduler() = default;
    // Arranges for `text` to be shown `delaySeconds` from now under the name `unit`; false when
    // that could not be done (nothing is arranged then).
    virtual bool schedule(const std::string& unit, int delaySeconds, const std::string& text) = 0;
    // Drops what `schedule` arranged under `unit` (nothing when it is gone already).
    virtual void cancel(const std::string& unit) = 0;
};

// The user service manager (systemd-run --user) with notify-send, or null when this desktop has
// either missing; `why` then says what is missing.
std::unique_ptr<ReminderScheduler> makeSystemReminderScheduler(std::string* why = nullptr);

// The command lines the system scheduler runs (exposed so that their shape can be checked).
std::vector<std::string> reminderScheduleCommand(const std::string& unit, int delaySeconds, const std::string& text);
std::vector<std::string> reminderCancelCommand(const std::string& unit);

// Starts `argv[0]` found on PATH with the arguments as they are, output discarded, and waits for
// it. Its exit status, or -1 when it could not be started.
int runProgram(const std::vector<std::string>& argv);
// The full path of a program on PATH, or empty.
std::string findOnPath(const std::string& program);
