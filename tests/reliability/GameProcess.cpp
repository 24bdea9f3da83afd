/*
 * Runs the game as a child process and talks to it over two pipes. Text from send() goes down one;
 * bytes from the other gather in buffer_, from which readLine() cuts one line at a time. A
 * descriptor or pid_ of -1 means "not there", so the methods can still be called after a failed
 * start. wait() reaps the child once and keeps its status for later calls.
 */
#include "GameProcess.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace rel {
namespace {

// A game killed while the test writes to it must not take the test with it.
[[maybe_unused]] const bool g_ignorePipeSignal = [] {
    std::signal(SIGPIPE, SIG_IGN);
    return true;
}();

int msLeft(GameProcess::Clock::time_point deadline) {
    // Never negative: poll() would take that as a wait without end.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - GameProcess::Clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

} // namespace

GameProcess::GameProcess(const std::string& binary, const std::vector<std::string>& args,
                         const std::string& errFile)
    : errFile_(errFile) {
    std::vector<std::string> all{binary};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of `all`, which must stay unchanged until the spawn.
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int in[2], out[2];
    // Close-on-exec leaves the game only the dup2 copies. With its own copy of in[1] it would
    // never see its input end.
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
    if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    // While out[1] stayed open here, read() could not report the end of the output.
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
}

bool GameProcess::send(const std::string& lines) {
    std::string_view rest = lines;
    while (!rest.empty() && toGame_ >= 0) {
        // A pipe may take only part: 5 of 12 bytes written leaves 7 for the next round.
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
        // Buffered lines come first, even past the deadline: "a\nb\nc" yields a, then b, while c
        // waits for its newline.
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
        // Exit code 3 gives 3; SIGKILL, signal 9, gives 137.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return status_;
}

std::string GameProcess::errors() const {
    std::ifstream in(errFile_);
    std::stringstream s;
    // A missing or empty file gives an empty string.
    s << in.rdbuf();
    return s.str();
}

} // namespace rel
