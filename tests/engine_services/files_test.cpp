// Assets by search path, refused paths, the writable folder and the XDG base folders.
#include "engine/files.h"

#include "test_support.h"

#include <cstdlib>
#include <optional>

namespace {

using svc_test::LogCapture;
using svc_test::TempDir;

std::string text(const std::optional<std::vector<uint8_t>>& bytes) {
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
}

TEST(Files, AssetsAreLookedUpInTheSearchPathsInOrder) {
    TempDir dir;
    // The same name with different text in both folders shows which one answered; stage.csv exists
    // only in the second and proves that the search goes on.
    dir.write("mod/Csv/enemy.csv", "from mod");
    dir.write("base/Csv/enemy.csv", "from base");
    dir.write("base/Csv/stage.csv", "stage");
    auto files = eng::makeDiskFiles({dir / "mod", dir / "base"}, dir / "save");
    EXPECT_EQ(text(files->read("Csv/enemy.csv")), "from mod");
    EXPECT_EQ(text(files->read("Csv/stage.csv")), "stage");
    EXPECT_EQ(files->fullPath("Csv/stage.csv"), dir / "base/Csv/stage.csv");
    EXPECT_EQ(files->readText("Csv/enemy.csv"), "from mod");
    EXPECT_TRUE(files->exists("Csv/stage.csv"));
    EXPECT_FALSE(files->exists("Csv"));
}

TEST(Files, FilesOnDiskHaveEveryAssetFromTheStart) {
    TempDir dir;
    // The assets folder is never created, so the answer cannot depend on any file being found.
    auto files = eng::makeDiskFiles({dir / "assets"}, dir / "save");
    EXPECT_FALSE(files->arriving());
    int ran = 0;
    files->whenArrived([&] { ++ran; });
    EXPECT_EQ(ran, 1) << "nothing is on its way: what waits for the assets runs at once";
}

TEST(Files, MissingAssetGivesNothingAndOneWarning) {
    TempDir dir;
    auto files = eng::makeDiskFiles({dir.path()}, dir / "save");
    LogCapture log;
    EXPECT_FALSE(files->read("Image/none.png"));
    EXPECT_FALSE(files->readText("Image/none.png"));
    EXPECT_FALSE(files->exists("Image/none.png"));
    // Three calls asked for the same missing name, yet one line was logged in total: the warning
    // is given once per name, and the next name gets its own.
    EXPECT_EQ(log.all().size(), 1u);
    EXPECT_EQ(log.count("Image/none.png"), 1);
    EXPECT_FALSE(files->read("Image/other.png"));
    EXPECT_EQ(log.count("Image/other.png"), 1);
}

TEST(Files, PathsLeavingTheAssetFolderAreRefused) {
    TempDir dir;
    dir.write("secret.txt", "do not read");
    dir.write("assets/Csv/a.csv", "a");
    dir.write("assets/..notes.txt", "allowed");
    auto files = eng::makeDiskFiles({dir / "assets"}, dir / "save");
    const char withNul[] = "Csv/a.csv\0.txt";
    // secret.txt and a.csv both exist, so a refusal here is about the form of the path and not
    // about a file that isn't there. The NUL entry is built with an explicit length, since a plain
    // C string would end at "Csv/a.csv"; sizeof is 15 with the terminator, which leaves 14
    // characters.
    const std::vector<std::string> refused = {
        "../secret.txt", "Csv/../../secret.txt", "..", dir / "secret.txt", "Csv/a.csv/..",
        std::string(withNul, sizeof withNul - 1), ""};
    for (const auto& bad : refused) {
        SCOPED_TRACE(bad);
        // A new capture for each path: read, exists and fullPath together must log a single
        // refusal.
        LogCapture log;
        EXPECT_FALSE(files->read(bad));
        EXPECT_FALSE(files->exists(bad));
        EXPECT_EQ(files->fullPath(bad), "");
        EXPECT_EQ(log.count("refused"), 1);
    }
    EXPECT_EQ(text(files->read("..notes.txt")), "allowed") << "only whole \"..\" components are refused";
}

TEST(Files, WritableFolderIsMadeWhenAskedFor) {
    TempDir dir;
    // Making the object must leave the disk alone; the folder and its missing parent appear only
    // when writablePath is called.
    auto files = eng::makeDiskFiles({}, dir / "deep/save");
    EXPECT_FALSE(std::filesystem::exists(dir / "deep"));
    EXPECT_EQ(files->writablePath(), dir / "deep/save");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "deep/save"));
}

// Sets environment variables for one scope, restoring them after.
class Environment {
public:
    void set(const char* name, const char* value) {
        // Only the first call for a name saves the old value. A second one would otherwise store
        // the test's own value and restore that at the end.
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            // An empty optional records that the variable was not set, so the destructor removes
            // it instead of leaving it as an empty string.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~Environment() {
        for (const auto& [name, value] : saved_) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(Files, DataAndConfigFoldersFollowTheXdgBaseDirectories) {
    // A null pointer unsets the variable and "" sets it to nothing; both lead to the folders under
    // HOME, as a relative value does. With /x/data set, the result is /x/data/someapp.
    struct Case {
        const char* name;
        const char* xdgData;
        const char* xdgConfig;
        const char* home;
        std::string data, config;
    } cases[] = {
        {"XDG set", "/x/data", "/x/config", "/home/p", "/x/data/someapp", "/x/config/someapp"},
        {"XDG unset", nullptr, nullptr, "/home/p", "/home/p/.local/share/someapp", "/home/p/.config/someapp"},
        {"XDG empty", "", "", "/home/p", "/home/p/.local/share/someapp", "/home/p/.config/someapp"},
        {"XDG relative (ignored)", "rel", "rel", "/home/p", "/home/p/.local/share/someapp",
         "/home/p/.config/someapp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop so that each case's variables are put back before the next case
        // starts.
        Environment env;
        env.set("XDG_DATA_HOME", c.xdgData);
        env.set("XDG_CONFIG_HOME", c.xdgConfig);
        env.set("HOME", c.home);
        EXPECT_EQ(eng::defaultDataFolder("someapp"), c.data);
        EXPECT_EQ(eng::defaultConfigFolder("someapp"), c.config);
    }
}

} // namespace
