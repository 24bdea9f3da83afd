/*
 * Fits an engine with a virtual clock and recording services and gathers pointers to them for a
 * Runner. Each service is made here, its raw pointer is kept in the context, and ownership then
 * moves to the engine. The context is therefore usable only while the engine keeps these same
 * services.
 */
#include "runner/ScriptServices.h"

#include "app/DesktopHost.h"
#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/recording.h"

#include <memory>

namespace {

// The script's host: records every call for the dumps and, with a save folder, keeps the
// reminders there as the desktop does (never shown: a script's clock is not the real one).
class ScriptHost : public eng::RecordingHost {
public:
    // An empty folder leaves desktop_ null, and calls are then only recorded. The time source asks
    // the engine at each use, so it follows whichever clock is set by then.
    explicit ScriptHost(const std::string& folder)
        : desktop_(folder.empty() ? nullptr
                                  : std::make_unique<DesktopHost>(folder, [] { return eng::engine().clock().now(); },
                                                                  nullptr)) {}
    void nativeLaunch(const eng::HostCall& call) override {
        RecordingHost::nativeLaunch(call);
        if (desktop_) desktop_->nativeLaunch(call);
    }

private:
    std::unique_ptr<DesktopHost> desktop_;
};

} // namespace

Runner::Context attachScriptServices(eng::Engine& engine, eng::AppDelegate& app, const std::string& saveFolder,
                                     double clock, uint64_t seed) {
    engine.random().reseed(seed);
    Runner::Context context;
    auto virtualClock = std::make_unique<eng::VirtualClock>(clock);
    // The pointer has to be taken before the move, which leaves virtualClock null; the services
    // below follow the same order.
    context.clock = virtualClock.get();
    engine.setClock(std::move(virtualClock));
    auto audio = std::make_unique<eng::RecordingAudio>();
    context.sources.audio = audio.get();
    engine.setAudio(std::move(audio));
    auto host = std::make_unique<ScriptHost>(saveFolder);
    context.sources.host = host.get();
    engine.setHost(std::move(host));
    auto ads = std::make_unique<eng::RecordingAds>();
    context.sources.ads = ads.get();
    engine.setAds(std::move(ads));
    auto urls = std::make_unique<eng::RecordingUrls>();
    context.sources.urls = urls.get();
    engine.setUrls(std::move(urls));
    context.app = &app;
    engine.setDelegate(&app);
    return context;
}
