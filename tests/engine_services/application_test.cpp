// The target platform setting, which addresses may be opened, and the desktop opener.
#include "engine/application.h"

#include "engine/recording.h"
#include "engine/settings.h"

#include "test_support.h"

#include <chrono>
#include <sys/stat.h>
#include <thread>

namespace {

using svc_test::LogCapture;
using svc_test::TempDir;

// A name that is no platform yields an empty result, which line by line of the table is written as
// code 0; that works as a marker because the accepted names have codes from 1 up. Case is ignored
// ("IPad" gives 5, as "ipad" does) but blanks are not trimmed, so "android " gives 0.
TEST(Application, TargetPlatformNamesAndCodes) {
    struct Case {
        const char* name;
        int code; // 0: not a platform
    } cases[] = {{"android", 3}, {"iphone", 4}, {"ipad", 5}, {"desktop", 1}, {"Android", 3},
                 {"IPad", 5},    {"", 0},       {"ios", 0},  {"android ", 0}, {"3", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = eng::parseTargetPlatform(c.name);
        EXPECT_EQ(p ? static_cast<int>(*p) : 0, c.code);
    }
}

TEST(Application, TargetPlatformSettingIsAndroidUnlessItNamesAnother) {
    eng::Settings s;
    EXPECT_EQ(eng::targetPlatformSetting(s), eng::TargetPlatform::Android);
    s.set("platform.target", "ipad");
    EXPECT_EQ(eng::targetPlatformSetting(s), eng::TargetPlatform::IPad);
    s.set("platform.target", "windows");
    // Capturing starts just before the unknown name is looked up, so the one line counted comes
    // from that lookup, which warns and falls back to Android.
    LogCapture log;
    EXPECT_EQ(eng::targetPlatformSetting(s), eng::TargetPlatform::Android);
    EXPECT_EQ(log.count("windows"), 1);
}

TEST(Application, OnlyWebAddressesMayBeOpened) {
    for (const char* ok : {"https://example.com", "http://example.com/a?b=c&d=e#f", "HTTPS://EXAMPLE.COM/x"})
        EXPECT_TRUE(eng::isWebAddress(ok)) << ok;
    // Each entry departs from the accepted form in its own way, such as another scheme, an empty
    // host, a single slash, or a blank or line break before, inside or after the address.
    for (const char* bad : {"", "file:///etc/passwd", "javascript:alert(1)", "https://", "https:///path", "http:/x",
                            "ftp://example.com", "--help", "https://example.com/a b", "https://example.com/\n",
                            " https://example.com"})
        EXPECT_FALSE(eng::isWebAddress(bad)) << bad;
}

TEST(Application, RecordingOpenerRecordsOnlyWhatItWouldOpen) {
    eng::RecordingUrls urls;
    LogCapture log;
    EXPECT_FALSE(urls.openUrl("file:///etc/passwd"));
    EXPECT_TRUE(urls.openUrl("https://example.com/p"));
    EXPECT_EQ(urls.take(), std::vector<std::string>{"https://example.com/p"});
    EXPECT_EQ(log.count("refused"), 1);
}

// Points PATH at one folder for a scope.
class PathOnly {
public:
    // The old value is copied before the body runs, because setenv may invalidate the pointer
    // getenv returned.
    explicit PathOnly(const std::string& dir) : old_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        setenv("PATH", dir.c_str(), 1);
    }
    ~PathOnly() { setenv("PATH", old_.c_str(), 1); }

private:
    std::string old_;
};

// The opener's child process writes on its own time, so this rereads the file until it holds the
// wanted number of line ends, for up to 1000 rounds of 10 ms, about ten seconds. Counting line
// ends keeps a half-written last line from passing as complete. On timeout the marker text comes
// back and fails the caller's comparison.
std::string waitForLines(const std::string& path, int lines) {
    for (int i = 0; i < 1000; ++i) {
        std::ifstream in(path);
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (std::count(all.begin(), all.end(), '\n') >= lines) return all;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "<xdg-open never ran>";
}

TEST(Application, DesktopOpenerPassesTheAddressAsOneArgumentWithoutAShell) {
    TempDir dir;
    const std::string out = dir / "calls.txt";
    // Stands in for xdg-open: notes how many arguments it got and the first one.
    std::string script = dir.write("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n%s\\n' \"$#\" \"$1\" >> '" + out + "'\n");
    // A program is found through PATH only if it is executable, so the script needs its mode set
    // before the opener is used.
    chmod(script.c_str(), 0755);
    PathOnly path(dir / "bin");
    auto opener = eng::makeDesktopUrlOpener();
    LogCapture log;
    EXPECT_FALSE(opener->openUrl("file:///etc/passwd"));
    EXPECT_EQ(log.count("refused"), 1);
    // A shell would act on the $(...), the backquotes, the semicolon, the pipe and the ampersand.
    // ${IFS} yields a blank when expanded, without putting one in the address, which would get it
    // refused before anything ran.
    const std::string url = "https://example.com/?q=$(touch${IFS}pwned)&x=`id`;echo|cat";
    EXPECT_TRUE(opener->openUrl(url));
    // The script appends two lines per run, so a run for the refused file address would show up
    // here as extra text.
    EXPECT_EQ(waitForLines(out, 2), "1\n" + url + "\n") << "only the web address ran, as one argument";
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST(Application, DesktopOpenerSaysSoWhenXdgOpenIsMissing) {
    TempDir dir;
    PathOnly path(dir.path());
    auto opener = eng::makeDesktopUrlOpener();
    LogCapture log;
    EXPECT_FALSE(opener->openUrl("https://example.com"));
    EXPECT_EQ(log.count("cannot start xdg-open"), 1);
}

} // namespace
