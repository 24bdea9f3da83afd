// The page's assets come in two packages (scripts/web, web/page.js): the first, with what the
// first screens need, is unpacked before the game starts; the page fetches the rest after the
// first frame. Pictures are read as a screen is built, so what waits for the rest (a scene
// change) waits here, and the page shows that it is loading meanwhile.
#include "backends/sdl/sdl_platform.h"
#include "engine/log.h"
#include "engine/web.h"

#include <emscripten.h>

#include <vector>

namespace eng {

namespace {

EM_JS(void, pageShowWaiting, (int on), {
    if (Module.tapstoryWaiting) Module.tapstoryWaiting(!!on);
});

class PageFiles final : public Files {
public:
    PageFiles(std::vector<std::string> searchPaths, std::string writable)
        : disk_(makeDiskFiles(std::move(searchPaths), std::move(writable))) {}

    std::optional<std::vector<uint8_t>> read(const std::string& assetPath) override { return disk_->read(assetPath); }
    bool exists(const std::string& assetPath) const override { return disk_->exists(assetPath); }
    std::string fullPath(const std::string& assetPath) const override { return disk_->fullPath(assetPath); }
    std::string writablePath() const override { return disk_->writablePath(); }

    bool arriving() const override { return arriving_; }
    void whenArrived(std::function<void()> then) override {
        if (!arriving_) {
            then();
            return;
        }
        waiting_.push_back(std::move(then));
        if (waiting_.size() == 1) pageShowWaiting(1);
    }

    void startArriving() { arriving_ = true; }
    void arrived() {
        if (!arriving_) return;
        arriving_ = false;
        if (!waiting_.empty()) pageShowWaiting(0);
        auto waiting = std::move(waiting_);
        for (auto& then : waiting) then();
    }

private:
    std::unique_ptr<Files> disk_;
    bool arriving_ = false;
    std::vector<std::function<void()>> waiting_;
};

PageFiles* pageFiles() {
    Engine* e = Engine::current();
    return e && e->hasFiles() ? dynamic_cast<PageFiles*>(&e->files()) : nullptr;
}

// The fonts are opened afresh from the files now in place.
void reopenFonts() {
    Engine* e = Engine::current();
    if (auto* platform = e ? dynamic_cast<sdl::SdlPlatform*>(&e->platform()) : nullptr) platform->fonts().reopen();
}

} // namespace

std::unique_ptr<Files> makePageFiles(const SdlOptions& options) {
    std::vector<std::string> paths{options.assets};
    paths.insert(paths.end(), options.searchPaths.begin(), options.searchPaths.end());
    return std::make_unique<PageFiles>(std::move(paths), options.writable);
}

} // namespace eng

extern "C" {

// The page has started to fetch the rest of the assets.
EMSCRIPTEN_KEEPALIVE void tapstory_assets_arriving() {
    if (eng::PageFiles* files = eng::pageFiles()) files->startArriving();
}

// The rest of the assets is in place (or will not come: what waited goes on without it). Fuller
// faces may have come with it.
EMSCRIPTEN_KEEPALIVE void tapstory_assets_arrived() {
    eng::reopenFonts();
    if (eng::PageFiles* files = eng::pageFiles()) files->arrived();
}

// The page has put other faces in place (the whole faces, for a name that needs them).
EMSCRIPTEN_KEEPALIVE void tapstory_fonts_changed() {
    eng::reopenFonts();
    eng::log::info("text: the fonts are opened afresh");
}

} // extern "C"
