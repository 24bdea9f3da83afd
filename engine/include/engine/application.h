#pragma once
// Application services: the target platform, opening an address, life-cycle hooks.
#include <functional>
#include <string>

namespace eng {

enum class TargetPlatform : int { Desktop = 1, Android = 3, IPhone = 4, IPad = 5 };

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Opens the address in the system browser (desktop: xdg-open, started without a shell).
    virtual bool openUrl(const std::string& url) = 0;
};

// The life-cycle hooks the game implements (the application object).
class AppDelegate {
public:
    virtual ~AppDelegate() = default;
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

} // namespace eng
