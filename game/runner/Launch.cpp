/*
 * Builds an engine for a scripted run or for the player's window and wires its services to the
 * application object. A scripted run chooses an SDL or a headless engine, gives it a store and the
 * shipped settings, attaches the script services and hands back a runner. A window run takes the
 * same first steps with the player's own folders, then stays in the window loop until it ends.
 * Settings are loaded through the engine's files, so the engine comes first, and whatever reads
 * settings comes after them. At the end of either run the engine drops its delegate before the
 * application object dies.
 */
#include "runner/Launch.h"

#include "runner/ScriptServices.h"

#include "app/AppNames.h"
#include "app/DesktopAds.h"
#include "app/DesktopHost.h"
#include "app/NativeLauncher.h"
#include "app/Recorder.h"
#include "core/Assets.h"
#include "core/SceneManager.h"
#include "data/PlayerData.h"
#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/headless.h"
#include "engine/log.h"
#include "engine/recording.h"
#include "engine/sdl.h"
#include "engine/settings.h"
#include "engine/store.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>

#include <unistd.h>

namespace {

constexpr const char* kWindowIcon = "icons/tapstory-256.png";

void applySettings(eng::Engine& engine, const LaunchOptions& options) {
    // The settings go in first because the target platform is read back from them; an override
    // from the options reaches the engine that way too.
    engine.setSettings(loadSettings(engine.files(), options));
    engine.setTargetPlatform(eng::targetPlatformSetting(engine.settings()));
}

} // namespace

std::string defaultAssetsFolder() {
    namespace fs = std::filesystem;
    // With an error code the filesystem calls report failure instead of throwing, so a link that
    // cannot be read ends in an empty folder name.
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const fs::path dir = program.parent_path();
    // The first folder holding the settings file wins, so the order is a priority. For a program
    // in /opt/x/bin the tries are the named folder under /opt/x/share, then /opt/x/bin/assets,
    // /opt/x/assets and /opt/assets.
    const fs::path candidates[] = {dir / ".." / "share" / appnames::kFolder, dir / "assets", dir / ".." / "assets",
                                   dir / ".." / ".." / "assets"};
    for (const fs::path& c : candidates)
        if (fs::is_regular_file(c / assets::kSettingsFile, ec)) return fs::weakly_canonical(c, ec).string();
    return {};
}

std::unique_ptr<eng::Settings> loadSettings(eng::Files& files, const LaunchOptions& options) {
    auto settings = std::make_unique<eng::Settings>();
    settings->load(files, options.mode == LaunchOptions::Mode::Window ? eng::defaultConfigFolder(appnames::kFolder) : std::string{});
    // Set after loading, so that it replaces whatever the files gave.
    if (options.platform) settings->set("platform.target", eng::targetPlatformName(*options.platform));
    return settings;
}

std::string windowSaveFolder(const LaunchOptions& options) {
    return options.saveDir.empty() ? eng::defaultDataFolder(appnames::kFolder) : options.saveDir;
}

std::unique_ptr<ScriptedGame> ScriptedGame::create(const LaunchOptions& options, std::string* error) {
    // A script tells the same part of the day on every machine: UTC unless TZ names a zone.
    setenv("TZ", "UTC", 0);
    // Makes the C library take up the zone now. The 0 above leaves a TZ that is already set as it
    // is.
    tzset();
    std::unique_ptr<ScriptedGame> game(new ScriptedGame());
    std::function<bool(const std::string&, std::string&)> shot;
    if (options.mode != LaunchOptions::Mode::Headless) {
        // Offscreen, or a real window (to measure the window game over a script): frames come
        // as fast as the script runs them, so the window does not wait for the display.
        eng::SdlOptions sdl;
        sdl.offscreen = options.mode == LaunchOptions::Mode::Offscreen;
        sdl.vsync = false;
        sdl.audio = false; // the runner's recording audio takes its place
        sdl.assets = options.assets;
        // A script never writes to the player's own folders: the save folder, else a scratch one.
        sdl.writable = options.saveDir;
        if (sdl.writable.empty()) {
            std::error_code ec;
            const auto tmp = std::filesystem::temp_directory_path(ec);
            // The process id keeps runs going on at the same time apart: process 4242 gets a
            // folder ending in "-offscreen-4242". /tmp is used when the system names no temporary
            // folder.
            sdl.writable = ((ec ? std::filesystem::path("/tmp") : tmp) / (std::string(appnames::kFolder) + "-offscreen-" + std::to_string(getpid())))
                               .string();
        }
        eng::SdlError why;
        game->engine_ = eng::makeSdlEngine(sdl, &why);
        if (!game->engine_) {
            if (error) *error = why.message;
            return nullptr;
        }
        game->engine_->setStore(options.saveDir.empty() ? eng::makeMemoryStore() : eng::openStore(options.saveDir, appnames::kStoreFile));
        shot = [](const std::string& file, std::string& why) {
            if (eng::savePng(file)) return true;
            why = "cannot write " + file;
            return false;
        };
    } else {
        eng::HeadlessOptions headless;
        headless.assets = options.assets;
        headless.saveDir = options.saveDir;
        headless.seed = options.seed.value_or(1);
        headless.clock = options.clock;
        headless.storeFile = appnames::kStoreFile;
        headless.name = appnames::kFolder;
        game->engine_ = eng::makeHeadlessEngine(headless);
    }
    eng::Engine& engine = *game->engine_;
    // A script plays the same on every machine: the shipped settings, not the player's own.
    LaunchOptions scripted = options;
    // The mode serves only to choose the settings layers here: headless leaves the user's folder
    // out, while a platform override in the copied options still applies.
    scripted.mode = LaunchOptions::Mode::Headless;
    applySettings(engine, scripted);

    Runner::Context context = attachScriptServices(engine, game->app_, options.saveDir, options.clock,
                                                   options.seed.value_or(1));
    // In a headless run this function is still empty, and the runner refuses "shot" by that.
    context.shot = std::move(shot);
    game->runner_ = std::make_unique<Runner>(std::move(context));
    return game;
}

ScriptedGame::~ScriptedGame() {
    // The runner goes first, as its context points to objects that the other members hold.
    runner_.reset();
    // The player data belongs to this run of the app; the next run loads it again.
    PlayerData::destroyInstance();
    // app_ is declared after engine_ and so destroyed before it; without this the engine would
    // keep a dangling delegate. engine_ is null when create() gave up early and dropped the
    // half-built game.
    if (engine_) engine_->setDelegate(nullptr);
}

int runWindowGame(const LaunchOptions& options, bool stats, Recorder* recorder) {
    const std::string folder = windowSaveFolder(options);
    eng::SdlOptions sdl;
    sdl.assets = options.assets;
    sdl.writable = folder;
    sdl.name = appnames::kFolder;
    sdl.icon = kWindowIcon;
    // Beside the save: a --save-dir of its own keeps its own window too.
    sdl.windowStateFile = (std::filesystem::path(folder) / "window.ini").string();
    eng::SdlError why;
    auto engine = eng::makeSdlEngine(sdl, &why);
    // A failed start must not look like success: when the error carries status 0, the result is 1.
    if (!engine) return why.exitStatus != 0 ? why.exitStatus : 1;
    engine->setStore(eng::openStore(folder, appnames::kStoreFile));
    applySettings(*engine, options);
    // Kept in a variable because the recorder has to be given the very seed the engine runs on.
    const uint64_t seed = options.seed ? *options.seed : std::random_device{}();
    engine->random().reseed(seed);
    if (recorder) recorder->start(*engine, seed);

#ifdef __ANDROID__
    engine->setHost(std::make_unique<NativeLauncherHost>());
#else
    std::string noScheduler;
    auto scheduler = makeSystemReminderScheduler(&noScheduler);
    if (!scheduler) eng::log::info("reminders are kept in {} and not shown: {}", folder, noScheduler);
    // A plain pointer will do in the clock function below, since the engine is handed the host
    // that holds it.
    eng::Engine* e = engine.get();
    engine->setHost(std::make_unique<DesktopHost>(folder, [e] { return e->clock().now(); }, std::move(scheduler)));
#endif
    const eng::Settings& settings = engine->settings();
    engine->setAds(std::make_unique<DesktopAds>(settings.get(SceneManager::AD_BANNER_KEY),
                                                settings.get(SceneManager::AD_BANNER_SPOT)));
    engine->setUrls(eng::makeDesktopUrlOpener());

    // Declared after the engine, so it is destroyed first. Launching waits until the host, the ads
    // and the link opener are in place, and until the engine knows its delegate.
    AppMain app;
    engine->setDelegate(&app);
    app.applicationDidFinishLaunching();
    eng::RunOptions run;
    run.stats = stats;
    if (recorder) run.onInput = [recorder](const eng::InputEvent& e) { recorder->onInput(e); };
    const int status = eng::runWindow(*engine, run);
    if (recorder) recorder->finish();
    engine->setDelegate(nullptr);
    PlayerData::destroyInstance();
    return status;
}
