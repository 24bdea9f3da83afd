#pragma once
// The built game as a separate process: started with its standard input and output on pipes and
// its standard error in a file, driven line by line, and stopped for good with SIGKILL at a
// moment of the test's choosing (from another thread too, as a crash would come).
#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace rel {

class GameProcess {
public:
    using Clock = std::chrono::steady_clock;

    // Starts `binary` with `args`; its standard error goes to `errFile`.
    GameProcess(const std::string& binary, const std::vector<std::string>& args, const std::string& errFile);
    ~GameProcess(); // kills and reaps a game still running
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // Writes script lines; false once the game no longer reads them.
    bool send(const std::string& lines);
    void closeInput();
    // The next line of output, or nothing at the end of the output or when `deadline` passes.
    std::optional<std::string> readLine(Clock::time_point deadline);
    std::optional<std::string> readLine(std::chrono::milliseconds timeout) {
        return readLine(Clock::now() + timeout);
    }

    // SIGKILL. Safe from another thread while this one reads, until wait() has reaped the game.
    void kill();
    // Waits for the end; the exit status, or 128 + the signal that ended it.
    int wait();
    // What the game wrote to standard error.
    std::string errors() const;

private:
    pid_t pid_ = -1;
    int toGame_ = -1, fromGame_ = -1;
    bool reaped_ = false;
    int status_ = -1;
    std::string buffer_;
    std::string errFile_;
};

} // namespace rel
