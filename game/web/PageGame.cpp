// The game in a web page. The page (web/page.js) mounts the save folder from IndexedDB and
// unpacks the assets before this runs.
#include "web/PageGame.h"

#include "web/PageReminders.h"
#include "web/PageReplay.h"

#include "app/AppMain.h"
#include "app/DesktopAds.h"
#include "app/DesktopHost.h"
#include "core/SceneManager.h"
#include "data/PlayerData.h"
#include "runner/StateDump.h"

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/web.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <random>
#include <string_view>

namespace {

constexpr const char* kAssets = "/assets";
constexpr const char* kSaveFolder = "/save";

std::unique_ptr<eng::Engine> engine;
AppMain app;
bool hidden = false;
std::unique_ptr<PageReplay> replay;

} // namespace

PageStart pageStartFrom(int argc, char** argv) {
    PageStart start;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view option = argv[i];
        if (option == "--replay") start.replayScript = argv[i + 1];
        else if (option == "--frames-per-refresh") start.framesPerRefresh = std::max(1LL, std::atoll(argv[i + 1]));
        else eng::log::warn("page: unknown argument {}", option);
    }
    return start;
}

bool startPageGame(const PageStart& start) {
    const eng::SdlOptions options = eng::browserSdlOptions(kAssets, kSaveFolder);
    engine = eng::makeSdlEngine(options);
    if (!engine) return false;
    engine->setFiles(eng::makePageFiles(options));
    engine->setStore(eng::openBrowserStore(kSaveFolder));
    auto settings = std::make_unique<eng::Settings>();
    settings->load(engine->files(), {}); // a page has the shipped settings only
    engine->setSettings(std::move(settings));
    engine->setTargetPlatform(eng::targetPlatformSetting(engine->settings()));
    engine->random().reseed(std::random_device{}());
    if (!start.replayScript.empty()) {
        replay = std::make_unique<PageReplay>();
        if (!replay->load(start.replayScript)) replay.reset();
        else replay->begin(*engine, app); // before anything reads the clock
    }

    eng::Engine* e = engine.get();
    // The reminders are kept in the save folder, as the desktop keeps them; the page shows a due
    // one while it is open (web/PageReminders.h).
    showDueReminder(kSaveFolder, engine->clock().now());
    engine->setHost(std::make_unique<DesktopHost>(kSaveFolder, [e] { return e->clock().now(); },
                                                  makePageReminderScheduler()));
    const eng::Settings& s = engine->settings();
    engine->setAds(std::make_unique<DesktopAds>(s.get(SceneManager::AD_BANNER_KEY), s.get(SceneManager::AD_BANNER_SPOT)));
    engine->setUrls(eng::makePageUrlOpener());
    engine->setAudio(eng::makePageAudio());

    // The page's measurements of the first load (window.tapstoryLoadMarks()).
    EM_ASM(performance.mark("tapstory:engine"));
    engine->setDelegate(&app);
    eng::BrowserRunOptions run;
    // A replay launches the app with its first command.
    if (replay) run.stepFrames = [frames = start.framesPerRefresh] { return replay->step(frames); };
    else app.applicationDidFinishLaunching();
    EM_ASM(performance.mark("tapstory:first screen built"));
    run.onInput = [](const eng::InputEvent& ev) {
        if (ev.type == eng::InputEvent::Type::Background) hidden = true;
        if (ev.type == eng::InputEvent::Type::Foreground) hidden = false;
    };
    eng::runBrowser(*engine, run);
    return true;
}

extern "C" {

// The game's state as one line of JSON, as the scripted runner's dump gives it (the page's
// tests read it through window.tapstoryState()).
EMSCRIPTEN_KEEPALIVE const char* tapstory_state() {
    static std::string answer;
    DumpSources none;
    answer = engine ? dumpState(none, hidden || (replay && replay->inBackground())).dump() : "null";
    return answer.c_str();
}

// How far the replay has come (web/PageReplay.h), for window.tapstoryReplayProgress().
EMSCRIPTEN_KEEPALIVE const char* tapstory_replay_progress() {
    static std::string answer;
    answer = replay ? replay->progress() : "null";
    return answer.c_str();
}

} // extern "C"
