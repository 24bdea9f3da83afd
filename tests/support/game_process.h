#pragma once
// The built `tapstory` as another program runs it, for every test that starts the binary: started
// with its standard input and output on pipes and its standard error in a file, driven line by
// line, and stopped for good with SIGKILL at a moment of the test's choosing (from another thread
// too, as a crash would come). `runGame` is the whole of a short run: a script in, the output, the
// log and the exit status out, on a save folder of the test's or a fresh one.
//
//     test_support::GameRun run = test_support::runGame({"--assets", assets}, "frames 10\ndump\n");
//     EXPECT_EQ(run.status, 0) << run.errors;
//     const nlohmann::json last = run.lastDump();
#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace test_support {

// The path of the built game.
std::string gameBinary();

class GameProcess {
public:
    using Clock = std::chrono::steady_clock;

    // Starts the built game with `args` (or `binary`, when given: a program that runs the game).
    // Its standard error goes to `errFile`, or to a file of its own when that is empty. Leak checks
    // of sanitizer builds skip what system libraries keep for the process's life.
    explicit GameProcess(const std::vector<std::string>& args, const std::string& errFile = {},
                         const std::string& binary = {});
    ~GameProcess(); // kills and reaps a game still running
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // Writes script lines; false once the game no longer reads them.
    bool send(const std::string& lines);
    void closeInput();
    // The next line of output, or nothing at the end of the output (a half line is no answer)
    // or when `deadline` passes.
    std::optional<std::string> readLine(Clock::time_point deadline);
    std::optional<std::string> readLine(std::chrono::milliseconds timeout) {
        return readLine(Clock::now() + timeout);
    }
    // Every line up to the end of the output, each ended by a line break.
    std::string readAll(std::chrono::milliseconds timeout);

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
    std::string ownDir_; // the folder of the standard error file when the caller gave none
    std::string errFile_;
};

// A whole run of the built game.
struct GameRun {
    int status = -1;
    std::string output; // standard output, every line
    std::string errors; // standard error
    bool timedOut = false;
    // The output's lines as JSON (the dumps), in order; lines that are not JSON are left out.
    std::vector<nlohmann::json> dumps() const;
    // The last dump, or null.
    nlohmann::json lastDump() const;
};

// Runs the built game headless on `script` (standard input), with `args` after "--headless
// --script -". Unless `args` names a save folder, the run gets a fresh one, removed after it.
// Output that has not ended after `timeout` ends the run (the game is killed, timedOut set).
// `runner`, when given, is a program and its options that run the game (`setpriv ...`).
GameRun runGame(const std::vector<std::string>& args, const std::string& script,
                std::chrono::milliseconds timeout = std::chrono::seconds(60),
                const std::vector<std::string>& runner = {});

} // namespace test_support
