/*
 * Runs a program as a child process and talks to it in lines of text. The constructor builds
 * arguments and environment, spawns the child and keeps one end of each pipe; send and readLine
 * then carry the text, with buffer_ holding bytes read past the last returned line. wait collects
 * the exit status once and stores it, and kill and the destructor check reaped_ before they signal
 * the id. runGame strings these together: send, closeInput, read to the end, kill on timeout,
 * wait, errors.
 */
#include "game_process.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace test_support {
namespace {

namespace fs = std::filesystem;

// A game killed while the test writes to it must not take the test with it.
[[maybe_unused]] const bool g_ignorePipeSignal = [] {
    std::signal(SIGPIPE, SIG_IGN);
    return true;
}();

// Never below 0, because poll takes a negative timeout as waiting for ever; a deadline already
// past gives 0, which only checks for data.
int msLeft(GameProcess::Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - GameProcess::Clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// A new empty folder under the system's temporary folder ("" when none could be made).
std::string scratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "tapstory-game-XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

// The environment of the game: the test's own, with the suppressions of system libraries' lasting
// allocations added to the leak checker's options.
std::vector<std::string> gameEnvironment() {
    const std::string suppressions = "suppressions=" + std::string(TAPSTORY_LSAN_SUPPRESSIONS);
    std::vector<std::string> env;
    bool leakOptions = false;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        if (entry.rfind("LSAN_OPTIONS=", 0) == 0) {
            // 13 is the length of "LSAN_OPTIONS=": options already there get a colon before the
            // added one, as in "LSAN_OPTIONS=a=1:suppressions=...", while an empty value gets
            // none.
            entry += (entry.size() > 13 ? ":" : "") + suppressions;
            leakOptions = true;
        }
        env.push_back(std::move(entry));
    }
    if (!leakOptions) env.push_back("LSAN_OPTIONS=" + suppressions);
    return env;
}

} // namespace

std::string gameBinary() {
    return TAPSTORY_BINARY;
}

GameProcess::GameProcess(const std::vector<std::string>& args, const std::string& errFile,
                         const std::string& binary)
    : errFile_(errFile) {
    if (errFile_.empty()) {
        ownDir_ = scratchFolder();
        errFile_ = ownDir_ + "/stderr.txt";
    }
    std::vector<std::string> all{binary.empty() ? gameBinary() : binary};
    all.insert(all.end(), args.begin(), args.end());
    // The pointers lead into the strings of all, which must not grow or change until the spawn is
    // done.
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = gameEnvironment();
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int in[2], out[2];
    // Close-on-exec keeps the child from inheriting the test's own ends; holding the write end of
    // its own input, it would never see that input end. The dup2 copies below lose the flag and
    // stay open.
    if (pipe2(in, O_CLOEXEC) != 0) return;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&fa, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    // The child has its own copies now. If this process kept the output's write end open, reading
    // would never reach the end of the output.
    close(in[0]);
    close(out[1]);
    toGame_ = in[1];
    fromGame_ = out[0];
}

GameProcess::~GameProcess() {
    closeInput();
    if (fromGame_ >= 0) close(fromGame_);
    if (pid_ > 0 && !reaped_) {
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (!ownDir_.empty()) {
        std::error_code ec;
        fs::remove_all(ownDir_, ec);
    }
}

bool GameProcess::send(const std::string& lines) {
    std::string_view rest = lines;
    while (!rest.empty() && toGame_ >= 0) {
        const ssize_t n = write(toGame_, rest.data(), rest.size());
        if (n <= 0) return false;
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    return rest.empty();
}

void GameProcess::closeInput() {
    if (toGame_ >= 0) close(toGame_);
    toGame_ = -1;
}

std::optional<std::string> GameProcess::readLine(Clock::time_point deadline) {
    while (true) {
        // Buffered lines go out first, even past the deadline. After reading "a\nb" this returns
        // "a" and keeps "b" until its line break arrives.
        if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
            std::string line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            return line;
        }
        if (fromGame_ < 0) return std::nullopt;
        pollfd p{fromGame_, POLLIN, 0};
        if (poll(&p, 1, msLeft(deadline)) <= 0) return std::nullopt;
        char buf[65536];
        const ssize_t n = read(fromGame_, buf, sizeof buf);
        if (n <= 0) return std::nullopt; // the game has gone; a half line is no answer
        buffer_.append(buf, static_cast<std::size_t>(n));
    }
}

std::string GameProcess::readAll(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    std::string all;
    while (auto line = readLine(deadline))
        all += *line + "\n";
    return all;
}

void GameProcess::kill() {
    // The game is only reaped by wait(), on the thread that owns it, so the id cannot have been
    // reused by then.
    if (pid_ > 0 && !reaped_) ::kill(pid_, SIGKILL);
}

int GameProcess::wait() {
    if (pid_ <= 0) return -1;
    if (!reaped_) {
        int status = 0;
        waitpid(pid_, &status, 0);
        reaped_ = true;
        // A game ended by SIGKILL, signal 9, gives 128 + 9 = 137.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return status_;
}

std::string GameProcess::errors() const {
    std::ifstream in(errFile_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<nlohmann::json> GameRun::dumps() const {
    std::vector<nlohmann::json> out;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        auto parsed = nlohmann::json::parse(line, nullptr, false);
        // The parser is told not to throw; a line such as 12 is valid JSON but no object, so it is
        // dropped too.
        if (!parsed.is_discarded() && parsed.is_object()) out.push_back(std::move(parsed));
    }
    return out;
}

nlohmann::json GameRun::lastDump() const {
    const auto all = dumps();
    return all.empty() ? nlohmann::json() : all.back();
}

GameRun runGame(const std::vector<std::string>& args, const std::string& script,
                std::chrono::milliseconds timeout, const std::vector<std::string>& runner) {
    std::vector<std::string> all;
    if (!runner.empty()) {
        // The runner's first word becomes the program to start, so {"p", "-o"} gives p -o, the
        // game's path, then the game's own arguments.
        all.assign(runner.begin() + 1, runner.end());
        all.push_back(gameBinary());
    }
    all.insert(all.end(), {"--headless", "--script", "-"});
    all.insert(all.end(), args.begin(), args.end());
    std::string save;
    if (std::find(args.begin(), args.end(), "--save-dir") == args.end()) {
        save = scratchFolder();
        all.insert(all.end(), {"--save-dir", save});
    }
    GameRun run;
    {
        // The inner block destroys the process object before the save folder is removed, so the
        // child has been reaped by then.
        GameProcess game(all, {}, runner.empty() ? std::string() : runner.front());
        game.send(script);
        game.closeInput();
        const auto deadline = GameProcess::Clock::now() + timeout;
        while (auto line = game.readLine(deadline))
            run.output += *line + "\n";
        // readLine returns nothing both at the end and on timeout, so the clock tells them apart;
        // without the kill, wait could block for ever.
        if (GameProcess::Clock::now() >= deadline) {
            run.timedOut = true;
            game.kill();
        }
        run.status = game.wait();
        // Read before game is destroyed, since its destructor deletes the folder with the error
        // file.
        run.errors = game.errors();
    }
    if (!save.empty()) {
        std::error_code ec;
        fs::remove_all(save, ec);
    }
    return run;
}

} // namespace test_support
