// Web addresses open in a new tab of the page's browser.
#include "engine/log.h"
#include "engine/web.h"
#include "services/web_address.h"

#include <emscripten.h>

namespace eng {

namespace {

// With "noopener" the browser gives no handle back, opened or not: nothing to report.
EM_JS(void, pageOpenTab, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener");
});

class PageUrlOpener final : public UrlOpener {
public:
    bool openUrl(const std::string& url) override {
        if (!acceptWebAddress(url)) return false;
        log::info("urls: opening {} in a new tab", url);
        pageOpenTab(url.c_str());
        return true;
    }
};

} // namespace

std::unique_ptr<UrlOpener> makePageUrlOpener() { return std::make_unique<PageUrlOpener>(); }

} // namespace eng
