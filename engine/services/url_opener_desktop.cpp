// Opens web addresses in the desktop's browser through xdg-open, started without a shell.
#include "engine/application.h"
#include "services/web_address.h"

#include "engine/log.h"

#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace eng {
namespace {

class DesktopUrlOpener final : public UrlOpener {
public:
    ~DesktopUrlOpener() override { reap(); }

    bool openUrl(const std::string& url) override {
        reap();
        if (!acceptWebAddress(url)) return false;
        // The address is one argument of its own: nothing in it is read by a shell.
        std::string program = "xdg-open";
        std::string argument = url;
        char* argv[] = {program.data(), argument.data(), nullptr};
        pid_t pid = 0;
        int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
        if (rc != 0) {
            log::error("urls: cannot start xdg-open to open {} ({})", url, std::strerror(rc));
            return false;
        }
        log::info("urls: opening {}", url);
        children_.push_back(pid);
        return true;
    }

private:
    // xdg-open may run as long as the browser does: collect the finished ones, never wait.
    void reap() {
        std::erase_if(children_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
    }

    std::vector<pid_t> children_;
};

} // namespace

std::unique_ptr<UrlOpener> makeDesktopUrlOpener() { return std::make_unique<DesktopUrlOpener>(); }

} // namespace eng
