// The built `tapstory` as another program drives it: its options and exit statuses, and the
// scripted runner over standard input, answered line by line.
#include "../engine_services/test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

using svc_test::TempDir;

const std::string kAssets = std::string(TAPSTORY_TEST_DATA) + "/game";

// The game started with `args`, its standard input and output joined to pipes, its standard
// error kept in a file.
class GameProcess {
public:
    explicit GameProcess(std::vector<std::string> args) {
        args.insert(args.begin(), TAPSTORY_BINARY);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // Leak checks of sanitizer builds skip what system libraries keep for the process's life.
        std::vector<char*> env;
        for (char** e = environ; *e; ++e) {
            if (std::string_view(*e).rfind("LSAN_OPTIONS=", 0) != 0) env.push_back(*e);
        }
        env.push_back(lsanOptions_.data());
        env.push_back(nullptr);
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) ADD_FAILURE() << "pipe";
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&fa, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addclose(&fa, in[1]);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), env.data()) != 0) ADD_FAILURE() << "spawn";
        posix_spawn_file_actions_destroy(&fa);
        close(in[0]);
        close(out[1]);
        toGame_ = in[1];
        fromGame_ = out[0];
    }
    ~GameProcess() {
        closeInput();
        if (fromGame_ >= 0) close(fromGame_);
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    void send(const std::string& lines) {
        ssize_t n = write(toGame_, lines.data(), lines.size());
        EXPECT_EQ(n, static_cast<ssize_t>(lines.size()));
    }
    void closeInput() {
        if (toGame_ >= 0) close(toGame_);
        toGame_ = -1;
    }
    // One line of output; nothing at its end. Gives up after 20 s so that a game that holds its
    // output back fails the test rather than hanging it.
    std::optional<std::string> nextLine() {
        while (true) {
            if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return line;
            }
            pollfd p{fromGame_, POLLIN, 0};
            if (poll(&p, 1, 20000) <= 0) {
                ADD_FAILURE() << "no output line from the game";
                return std::nullopt;
            }
            char buf[65536];
            const ssize_t n = read(fromGame_, buf, sizeof buf);
            if (n <= 0) {
                if (buffer_.empty()) return std::nullopt;
                return std::exchange(buffer_, {});
            }
            buffer_.append(buf, static_cast<std::size_t>(n));
        }
    }
    std::string readLine() { return nextLine().value_or(""); }
    std::string readAll() {
        std::string all;
        while (auto line = nextLine()) all += *line + "\n";
        return all;
    }
    int wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        waited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::string errors() const {
        std::ifstream in(errFile_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    TempDir dir_;
    std::string errFile_ = dir_ / "stderr.txt";
    std::string lsanOptions_ = "LSAN_OPTIONS=suppressions=" + std::string(TAPSTORY_TEST_DATA) + "/../e2e/lsan.supp";
    pid_t pid_ = -1;
    int toGame_ = -1, fromGame_ = -1;
    bool waited_ = false;
    std::string buffer_;
};

std::vector<std::string> headless(const TempDir& save) {
    return {"--headless", "--script", "-", "--assets", kAssets, "--save-dir", save.path()};
}

TEST(RunnerBinaryTest, AnswersEachCommandFromStandardInputAsItArrives) {
    TempDir save;
    GameProcess game(headless(save));
    game.send("dump\n");
    // The first dump arrives while the game waits for more input.
    const auto first = nlohmann::json::parse(game.readLine());
    EXPECT_EQ(first["scene"], "StoryScene");
    EXPECT_EQ(first["frame"], 1);
    game.send("frames 30\ndump\n");
    EXPECT_EQ(nlohmann::json::parse(game.readLine())["frame"], 31);
    game.send("quit\n");
    EXPECT_EQ(game.wait(), 0) << game.errors();
}

TEST(RunnerBinaryTest, SecondLaunchOnTheSameFolderContinues) {
    TempDir save;
    {
        GameProcess game(headless(save));
        game.send("set userName 小明\nset charaAName 小红\nset charaBName 小蓝\nset storyId 4\nset charaId 3\n"
                  "frames 10\n"
                  "background\n");
        game.closeInput();  // the end of the script closes the app
        EXPECT_EQ(game.wait(), 0) << game.errors();
    }
    GameProcess again(headless(save));
    again.send("dump\n");
    again.closeInput();
    const auto d = nlohmann::json::parse(again.readLine());
    EXPECT_EQ(again.wait(), 0) << again.errors();
    EXPECT_EQ(d["scene"], "MainScene");
    EXPECT_EQ(d["player"]["storyId"], 4);
    EXPECT_EQ(d["player"]["charaBName"], "小蓝");

    // The first run's trip to the background left four reminders in the save folder.
    std::vector<std::string> list = {"--reminders", "--save-dir", save.path()};
    GameProcess reminders(list);
    const std::string shown = reminders.readAll();
    EXPECT_EQ(reminders.wait(), 0);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 4) << shown;
}

TEST(RunnerBinaryTest, QuitEndsTheAppAsAKillWouldAndTheEndOfTheScriptClosesIt) {
    // A kill leaves the last transactions in the store's journal; closing the app folds them into
    // the file and removes the journal.
    for (bool quit : {true, false}) {
        SCOPED_TRACE(quit ? "quit" : "end of the script");
        TempDir save;
        GameProcess game(headless(save));
        game.send(std::string("set userName 小明\nframes 10\n") + (quit ? "quit\n" : ""));
        game.closeInput();
        EXPECT_EQ(game.wait(), 0) << game.errors();
        std::error_code ec;
        const auto journal = std::filesystem::file_size(save / "tapstory.db-wal", ec);
        EXPECT_EQ(!ec && journal > 0, quit) << "the journal after the run";
        GameProcess again(headless(save));
        again.send("dump\n");
        again.closeInput();
        EXPECT_EQ(nlohmann::json::parse(again.readLine())["player"]["userName"], "小明") << "saved either way";
        EXPECT_EQ(again.wait(), 0);
    }
}

TEST(RunnerBinaryTest, ExitStatusSaysWhatWentWrong) {
    struct Case {
        std::vector<std::string> args;
        std::string script;
        int status;
        const char* says;
    };
    TempDir save;
    const Case cases[] = {
        {{"--no-such-option"}, "", 2, "--no-such-option"},
        {{"--headless", "--platform", "windows"}, "", 2, "platform"},
        {{"--offscreen"}, "", 2, "--headless"},
        {{"--headless", "--seed", "many"}, "", 2, "seed"},
        {{"--headless", "--script", save / "missing.txt"}, "", 2, "missing.txt"},
        {{"--headless", "--assets", kAssets}, "frames 1\njump\n", 2, "line 2: unknown command: jump"},
        {{"--headless", "--assets", kAssets}, "press 没有的按钮\n", 3, "没有的按钮"},
        {{"--headless", "--assets", kAssets, "--platform", "iPhone"}, "dump\n", 0, ""},
    };
    for (const Case& c : cases) {
        GameProcess game(c.args);
        game.send(c.script);
        game.closeInput();
        game.readAll();
        EXPECT_EQ(game.wait(), c.status) << c.args[0] << " " << c.script;
        EXPECT_NE(game.errors().find(c.says), std::string::npos) << game.errors();
    }
}

TEST(RunnerBinaryTest, PlatformOptionOverridesTheSettings) {
    GameProcess game({"--headless", "--verbose", "--assets", kAssets, "--platform", "ipad"});
    game.send("dump\n");
    game.closeInput();
    game.readAll();
    EXPECT_EQ(game.wait(), 0);
    // On an iPad the launch prepares the iOS interstitial (a line of the verbose log).
    EXPECT_NE(game.errors().find("iOS:initFullBanner"), std::string::npos) << game.errors();
}

std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(RunnerBinaryTest, OffscreenShotsArePicturesOfTheFrameAtThatMoment) {
    TempDir dir;
    GameProcess game({"--headless", "--offscreen", "--assets", kAssets});
    // The launch frame is the first half of the opening fade: the fade colour alone.
    game.send("shot " + (dir / "launch.png") + "\nwait 6\nshot " + (dir / "later.png") + "\ndump\n");
    game.closeInput();
    const auto later = nlohmann::json::parse(game.readLine());
    ASSERT_EQ(game.wait(), 0) << game.errors();
    const auto first = fileBytes(dir / "launch.png"), second = fileBytes(dir / "later.png");
    for (const auto* png : {&first, &second}) {
        ASSERT_GE(png->size(), 24u);
        EXPECT_EQ(std::string(png->begin() + 1, png->begin() + 4), "PNG");
        // Width and height: the big-endian words after the IHDR tag.
        auto word = [&](std::size_t at) {
            return (int((*png)[at]) << 24) | (int((*png)[at + 1]) << 16) | (int((*png)[at + 2]) << 8) | int((*png)[at + 3]);
        };
        EXPECT_EQ(word(16), 640);
        EXPECT_EQ(word(20), 1136);
    }
    if (!later["texts"].empty()) {
        EXPECT_NE(first, second) << "the later picture shows the screen's texts";
    }
}

TEST(RunnerBinaryTest, HelpAndVersion) {
    GameProcess help({"--help"});
    const std::string text = help.readAll();
    EXPECT_EQ(help.wait(), 0);
    for (const char* option : {"--headless", "--offscreen", "--save-dir", "--assets", "--platform", "--seed",
                               "--clock", "--script", "--reminders", "--lint", "--stats", "--verbose", "--version"}) {
        EXPECT_NE(text.find(option), std::string::npos) << option;
    }
    EXPECT_NE(text.find("=1767225600 "), std::string::npos) << "the clock's default as a whole number\n" << text;
    EXPECT_EQ(text.find(std::string(TAPSTORY_SOURCE_DIR) + "/assets"), std::string::npos)
        << "the assets of the build, not of the source tree\n" << text;
    GameProcess version({"--version"});
    EXPECT_EQ(version.readLine().rfind("tapstory ", 0), 0u);
    EXPECT_EQ(version.wait(), 0);
}

} // namespace
