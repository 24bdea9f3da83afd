// The engine context: the current engine, its services, and the order of teardown (scene tree
// first, then textures, then services, then the backend).
#include "engine/engine.h"

#include "engine/files.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/store.h"

#include <cstdlib>

namespace eng {

namespace {

// Holds the pointer through which the rest of the engine finds its services, and owns those
// services. The constructor registers the engine and builds the director; the remaining services
// arrive through the setters and must be set before their getters are used. Teardown follows a
// fixed order, written out in the destructor, because scenes may still call services while they
// exit.
Engine* g_current = nullptr;

// Ends the program with the service's name in the log instead of handing out a reference to
// nothing.
template <class T> T& need(const std::unique_ptr<T>& p, const char* name) {
    if (!p) {
        log::error("engine: the {} service was never set", name);
        std::abort();
    }
    return *p;
}

} // namespace

Engine::Engine(std::unique_ptr<Platform> platform)
    : platform_(std::move(platform)), clock_(std::make_unique<SystemClock>()),
      textures_(std::make_unique<TextureCache>()) {
    if (!platform_) {
        log::error("engine: created without a platform");
        std::abort();
    }
    if (g_current) log::warn("engine: a second engine replaces the current one");
    // Registered before the director is built, so whatever its construction reaches can already
    // call engine().
    g_current = this;
    director_ = std::make_unique<Director>();
    director_->engine_ = this;
}

Engine::~Engine() {
    // The scenes exit here, while the director and every service still exist; only then does the
    // director itself go.
    if (director_) director_->releaseAll();
    director_.reset();
    locals_.clear();
    textures_.reset();
    urls_.reset();
    ads_.reset();
    host_.reset();
    audio_.reset();
    settings_.reset();
    files_.reset();
    store_.reset();
    clock_.reset();
    platform_.reset();
    // A later engine may have taken the place of this one, and its registration must survive.
    if (g_current == this) g_current = nullptr;
}

// May return null, so callers have to check; engine() aborts instead.
Engine* Engine::current() {
    return g_current;
}

Engine& engine() {
    if (!g_current) {
        log::error("engine: no engine exists (make one before creating nodes)");
        std::abort();
    }
    return *g_current;
}

Store& Engine::store() {
    return need(store_, "store");
}
Files& Engine::files() {
    return need(files_, "files");
}
Settings& Engine::settings() {
    return need(settings_, "settings");
}
Audio& Engine::audio() {
    return need(audio_, "audio");
}
HostBridge& Engine::host() {
    return need(host_, "host bridge");
}
Ads& Engine::ads() {
    return need(ads_, "ads");
}
UrlOpener& Engine::urls() {
    return need(urls_, "address opener");
}

void Engine::setClock(std::unique_ptr<Clock> c) {
    // Null is ignored, so there is always a clock. The other setters accept null, after which the
    // getter aborts.
    if (c) clock_ = std::move(c);
}
void Engine::setStore(std::unique_ptr<Store> s) {
    // The previous store is destroyed at once, so a reference obtained from store() must not be
    // kept across this call.
    store_ = std::move(s);
}
void Engine::setFiles(std::unique_ptr<Files> f) {
    files_ = std::move(f);
}
void Engine::setSettings(std::unique_ptr<Settings> s) {
    settings_ = std::move(s);
}
void Engine::setAudio(std::unique_ptr<Audio> a) {
    audio_ = std::move(a);
}
void Engine::setHost(std::unique_ptr<HostBridge> h) {
    host_ = std::move(h);
}
void Engine::setAds(std::unique_ptr<Ads> a) {
    ads_ = std::move(a);
}
void Engine::setUrls(std::unique_ptr<UrlOpener> u) {
    urls_ = std::move(u);
}

} // namespace eng
