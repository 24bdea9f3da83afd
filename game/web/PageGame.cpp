// The game in a web page. The page (web/page.js) mounts the save folder from IndexedDB and
// unpacks the assets before this runs.
#include "web/PageGame.h"

#include "web/PageReminders.h"
#include "web/PageReplay.h"

#include "app/AppMain.h"
#include "app/DesktopAds.h"
#include "app/DesktopHost.h"
#include "core/SceneManager.h"
#include "core/Utility.h"
#include "data/PlayerData.h"
#include "runner/Runner.h"
#include "runner/ScriptServices.h"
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
#include <sstream>
#include <string_view>

namespace {

constexpr const char* kAssets = "/assets";
constexpr const char* kSaveFolder = "/save";

std::unique_ptr<eng::Engine> engine;
AppMain app;
bool hidden = false;
std::unique_ptr<PageReplay> replay;

// A scripted run: the runner's commands come one at a time from the page (tapstory_script), on
// the runner's virtual clock, seed and recording services, so that a script reaches on the page
// the state it reaches on the desktop. The browser runs no frames of its own then.
std::unique_ptr<Runner> runner;
uint64_t lastShotFrame = 0;

// The canvas holds a frame only until the browser shows it: a picture is taken from it in the
// same call that presents the frame, or is the last one again when no frame ran since.
EM_JS(void, pageKeepShot, (const char* name, bool fresh), {
    if (Module.tapstoryKeepShot) Module.tapstoryKeepShot(UTF8ToString(name), fresh);
});

void startScripted() {
    constexpr double kScriptClock = 1767225600.0; // the desktop runner's default start
    Runner::Context context = attachScriptServices(*engine, app, kSaveFolder, kScriptClock, 1);
    context.shot = [](const std::string& file, std::string&) {
        const uint64_t frame = engine->director().frameCount();
        const bool fresh = frame != lastShotFrame;
        lastShotFrame = frame;
        engine->platform().present();
        pageKeepShot(file.c_str(), fresh);
        return true;
    };
    runner = std::make_unique<Runner>(std::move(context));
}

} // namespace

PageStart pageStartFrom(int argc, char** argv) {
    PageStart start;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        const bool valued = i + 1 < argc;
        if (option == "--script") start.scripted = true;
        else if (option == "--replay" && valued) start.replayScript = argv[++i];
        else if (option == "--frames-per-refresh" && valued) start.framesPerRefresh = std::max(1LL, std::atoll(argv[++i]));
        else eng::log::warn("page: unknown argument {}", option);
    }
    return start;
}

bool startPageGame(const PageStart& start) {
    eng::SdlOptions options = eng::browserSdlOptions(kAssets, kSaveFolder);
    // A scripted run's pictures are read from the canvas when `shot` presents the kept frame.
    if (start.scripted) options.keepFrame = true;
    engine = eng::makeSdlEngine(options);
    if (!engine) return false;
    engine->setFiles(eng::makePageFiles(options));
    engine->setStore(eng::openBrowserStore(kSaveFolder));
    auto settings = std::make_unique<eng::Settings>();
    settings->load(engine->files(), {}); // a page has the shipped settings only
    engine->setSettings(std::move(settings));
    engine->setTargetPlatform(eng::targetPlatformSetting(engine->settings()));
    if (start.scripted) {
        startScripted();
        return true;
    }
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
    answer = !engine ? "null"
             : runner ? runner->dump().dump()
                      : dumpState(none, hidden || (replay && replay->inBackground())).dump();
    return answer.c_str();
}

// One line of a runner script, in a scripted run: {"status", "out", "err"} as JSON, the status
// as the runner's exit status (0: go on; -1: the script's quit).
EMSCRIPTEN_KEEPALIVE const char* tapstory_script(const char* line) {
    static std::string answer;
    static int number = 0;
    nlohmann::json result = {{"status", Runner::EXIT_BAD_SCRIPT}, {"out", ""}, {"err", "not a scripted run"}};
    if (runner) {
        std::ostringstream out, err;
        const ScriptLine parsed = parseScriptLine(line, ++number);
        int status = Runner::EXIT_OK;
        if (!parsed.error.empty()) {
            err << "line " << number << ": " << parsed.error << "\n";
            status = Runner::EXIT_BAD_SCRIPT;
        } else if (parsed.command) {
            status = runner->execute(*parsed.command, out, err);
        }
        result = {{"status", status}, {"out", out.str()}, {"err", err.str()}};
    }
    answer = result.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return answer.c_str();
}

// How far the replay has come (web/PageReplay.h), for window.tapstoryReplayProgress().
EMSCRIPTEN_KEEPALIVE const char* tapstory_replay_progress() {
    static std::string answer;
    answer = replay ? replay->progress() : "null";
    return answer.c_str();
}

// Whether the game's fonts, whole, draw every letter of `text`: the page fetches the whole faces
// only for a name the game will take.
EMSCRIPTEN_KEEPALIVE int tapstory_fonts_draw(const char* text) {
    return text && Utility::fontsDraw(text) ? 1 : 0;
}

} // extern "C"
