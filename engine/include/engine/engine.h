#pragma once
// The engine context: one per process (tests make one per test). It owns the director, the
// backend and the services, and is reached from anywhere through eng::engine().
#include "engine/application.h"
#include "engine/audio.h"
#include "engine/clock.h"
#include "engine/director.h"
#include "engine/host.h"
#include "engine/platform.h"
#include "engine/random.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

namespace eng {

class Store;
class Files;
class Settings;
class TextureCache;

class Engine {
public:
    // Makes this engine the current one; the destructor releases every node and service.
    explicit Engine(std::unique_ptr<Platform> platform);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* current();

    Director& director() { return *director_; }
    // Null once the engine is tearing down its scene tree (nodes released late check it).
    Director* directorIfAlive() { return director_.get(); }
    Platform& platform() { return *platform_; }
    Random& random() { return random_; }
    Clock& clock() { return *clock_; }
    TextureCache& textures() { return *textures_; }

    // Services: set by the backend at start-up (see engine/headless.h for the test and runner
    // set). Asking for a service that was never set is a programming error (aborts with a message).
    Store& store();
    Files& files();
    Settings& settings();
    Audio& audio();
    HostBridge& host();
    Ads& ads();
    UrlOpener& urls();

    void setClock(std::unique_ptr<Clock> c);
    void setStore(std::unique_ptr<Store> s);
    void setFiles(std::unique_ptr<Files> f);
    void setSettings(std::unique_ptr<Settings> s);
    void setAudio(std::unique_ptr<Audio> a);
    void setHost(std::unique_ptr<HostBridge> h);
    void setAds(std::unique_ptr<Ads> a);
    void setUrls(std::unique_ptr<UrlOpener> u);
    bool hasFiles() const { return files_ != nullptr; }

    TargetPlatform targetPlatform() const { return target_; }
    void setTargetPlatform(TargetPlatform p) { target_ = p; }

    // Life cycle: the backend or runner calls these; they stop/restart the frame loop via the
    // delegate's own code (the app decides, as a real host app does).
    void setDelegate(AppDelegate* d) { delegate_ = d; }
    AppDelegate* delegate() const { return delegate_; }

    // State an engine part keeps between calls (a count, the open edit box, a cache): one T per
    // engine, made on first use and gone with the engine after its scene tree, so that a second
    // engine in the same process starts afresh. T is a type private to that part.
    template <class T> T& local() {
        auto& slot = locals_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }
    // The order of arrival of children, counted per engine so that ties break the same way.
    uint64_t nextArrival() { return ++arrivals_; }

private:
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<Clock> clock_;
    Random random_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<Director> director_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<Files> files_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<HostBridge> host_;
    std::unique_ptr<Ads> ads_;
    std::unique_ptr<UrlOpener> urls_;
    TargetPlatform target_ = TargetPlatform::Android;
    AppDelegate* delegate_ = nullptr;
    std::unordered_map<std::type_index, std::shared_ptr<void>> locals_;
    uint64_t arrivals_ = 0;
};

// The current engine (asserts that one exists).
Engine& engine();

// Texture cache: pictures loaded once while used, released after.
class TextureCache {
public:
    // Loads through Files and the platform; a missing or bad picture logs one warning and gives null.
    Ptr<Texture> get(const std::string& path);
    // Pictures that no node uses any more are kept for their next use up to this many bytes of
    // pixels (4 a pixel); each time a picture is loaded, the least recently asked for beyond it
    // are dropped. Without a bound, every picture the game ever showed would stay in memory.
    static constexpr std::size_t kDefaultUnusedBytes = std::size_t(24) << 20;
    void setUnusedBytes(std::size_t bytes) { unusedBytes_ = bytes; }
    void clear();
    std::size_t size() const { return cache_.size(); }

private:
    struct Entry {
        Ptr<Texture> texture;
        uint64_t lastAsked = 0;
    };
    void trimUnused();
    std::unordered_map<std::string, Entry> cache_;
    std::unordered_map<std::string, bool> warned_;
    std::size_t unusedBytes_ = kDefaultUnusedBytes;
    uint64_t asks_ = 0;
};

} // namespace eng
