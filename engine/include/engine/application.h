#pragma once
// Application services: the target platform, opening an address, life-cycle hooks.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

enum class TargetPlatform : int { Desktop = 1, Android = 3, IPhone = 4, IPad = 5 };

class Settings;

// "android", "iphone", "ipad" or "desktop" (any letter case); nothing for anything else.
std::optional<TargetPlatform> parseTargetPlatform(std::string_view name);
const char* targetPlatformName(TargetPlatform p);
// The "platform.target" setting: Android when it is unset, and when it names no platform (logged).
TargetPlatform targetPlatformSetting(const Settings& settings);

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Opens the address in the system browser (desktop: xdg-open, started without a shell).
    virtual bool openUrl(const std::string& url) = 0;
};

// True for the addresses the game may open: "http://" or "https://" and a host, no control
// characters or spaces. Every opener refuses the rest.
bool isWebAddress(std::string_view url);

// Opens addresses with `xdg-open URL`, started without a shell (the address is one argument).
// Refuses non-web addresses, and returns false when xdg-open cannot be started; both are logged.
std::unique_ptr<UrlOpener> makeDesktopUrlOpener();

// The life-cycle hooks the game implements (the application object).
class AppDelegate {
public:
    virtual ~AppDelegate() = default;
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

} // namespace eng
