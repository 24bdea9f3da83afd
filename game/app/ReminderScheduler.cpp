/*
 * Builds the systemd and notify-send command lines for reminders and runs them as child processes.
 * The factory looks for the tools on PATH and for the service manager's socket, and makes a
 * scheduler only when all are there. The scheduler passes each built command to runProgram and
 * judges by the exit status. It keeps no state of its own: a pending timer lives in the service
 * manager and is found again by its unit name.
 */
#include "app/ReminderScheduler.h"

#include "engine/log.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr const char* kAppName = "tapstory";

bool isExecutable(const std::string& path) { return !path.empty() && access(path.c_str(), X_OK) == 0; }

// The user service manager listens on this socket while it runs.
bool userManagerRunning() {
    // With XDG_RUNTIME_DIR at /run/user/1000 the socket looked for is
    // /run/user/1000/systemd/private; an unset or empty variable counts as not running.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    struct stat st {};
    return stat((std::string(runtime) + "/systemd/private").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

class SystemReminderScheduler : public ReminderScheduler {
public:
    bool schedule(const std::string& unit, int delaySeconds, const std::string& text) override {
        const int status = runProgram(reminderScheduleCommand(unit, delaySeconds, text));
        if (status != 0) eng::log::warn("reminder {}: the service manager refused it (status {})", unit, status);
        return status == 0;
    }
    // The status is dropped, because stopping a timer that is already gone fails although nothing
    // is left to do.
    void cancel(const std::string& unit) override { runProgram(reminderCancelCommand(unit)); }
};

} // namespace

std::string findOnPath(const std::string& program) {
    if (program.find('/') != std::string::npos) return isExecutable(program) ? program : std::string{};
    const char* path = std::getenv("PATH");
    std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    // The bound is inclusive so that an empty last entry counts: "/usr/bin:" gives "/usr/bin" and
    // then, at start 9, the current folder.
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (dir.empty()) dir = ".";
        std::string full = dir + "/" + program;
        if (isExecutable(full)) return full;
        start = end + 1;
    }
    return {};
}

int runProgram(const std::vector<std::string>& argv) {
    if (argv.empty()) return -1;
    // The pointers borrow the strings of argv, which outlive the call, and the array must end with
    // a null.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawnp returns its error number instead of setting errno.
    const int err = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) {
        eng::log::warn("cannot start {}: error {}", argv[0], err);
        return -1;
    }
    int status = 0;
    // A signal can interrupt the wait; giving up then would leave the child unreaped and its
    // status unknown.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> reminderScheduleCommand(const std::string& unit, int delaySeconds, const std::string& text) {
    const int delay = delaySeconds > 0 ? delaySeconds : 1;
    // The first "--" ends the options of systemd-run, the second those of notify-send, so a text
    // that begins with a dash is shown and not read as an option.
    return {"systemd-run", "--user", "--quiet", "--collect", "--unit=" + unit,
            "--on-active=" + std::to_string(delay) + "s", "--timer-property=AccuracySec=1s", "--",
            "notify-send", std::string("--app-name=") + kAppName, "--", kAppName, text};
}

std::vector<std::string> reminderCancelCommand(const std::string& unit) {
    return {"systemctl", "--user", "--quiet", "stop", unit + ".timer"};
}

std::unique_ptr<ReminderScheduler> makeSystemReminderScheduler(std::string* why) {
    std::string missing;
    for (const char* tool : {"systemd-run", "systemctl", "notify-send"}) {
        if (findOnPath(tool).empty()) missing += std::string(missing.empty() ? "" : ", ") + tool;
    }
    // The manager is checked only once all tools are found, so the reason names either tools or
    // the manager.
    if (missing.empty() && !userManagerRunning()) missing = "a running user service manager";
    if (!missing.empty()) {
        if (why) *why = "missing " + missing;
        return nullptr;
    }
    return std::make_unique<SystemReminderScheduler>();
}
