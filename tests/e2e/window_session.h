#pragma once
// The game in a real SDL window (X11 under xvfb-run, else SDL's offscreen video driver) with the
// recorder on, driven by synthetic SDL events frame slice by frame slice; and the built game run
// as a program. Shared by the end-to-end tests of the window.
#include "../support/game_process.h"
#include "app/AppMain.h"
#include "app/AppNames.h"
#include "app/Recorder.h"
#include "data/PlayerData.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/recording.h"
#include "engine/sdl.h"
#include "engine/settings.h"
#include "engine/store.h"
#include "runner/Launch.h"
#include "runner/StateDump.h"

#include <SDL.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {

namespace fs = std::filesystem;

class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// The video and render drivers every window test uses: X11 when there is a display, else SDL's
// offscreen driver; SDL's own software renderer, so that no GPU driver is loaded and unloaded.
struct WindowDrivers {
    std::optional<ScopedEnv> driver;
    ScopedEnv renderDriver{"SDL_RENDER_DRIVER", "software"}, framebuffer{"SDL_FRAMEBUFFER_ACCELERATION", "0"};
    WindowDrivers() {
        if (!std::getenv("DISPLAY")) driver.emplace("SDL_VIDEODRIVER", "offscreen");
    }
};

// A scratch folder, removed at the end.
struct Scratch {
    fs::path path;
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "tapstory-e2e-XXXXXX").string();
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
        path = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// The shipped assets with a two-row opening chapter: the hero is named, then says hello.
inline fs::path assetsWithShortStory(const fs::path& root) {
    const fs::path shipped = TAPSTORY_ASSETS, out = root / "assets";
    fs::create_directories(out / "Csv");
    for (const auto& entry : fs::directory_iterator(shipped))
        if (entry.path().filename() != "Csv") fs::create_directory_symlink(entry.path(), out / entry.path().filename());
    for (const char* table : {"comments.csv", "enemy.csv"})
        fs::create_symlink(shipped / "Csv" / table, out / "Csv" / table);
    std::ofstream(out / "Csv/story.csv") << "story_id,row,bg,human,face,speaker,text\n"
                                            "0,0-01,1,21,0,-1,主角的名字\n"
                                            "0,0-02,1,3,1,1,我是__ME__，你好。\n";
    return out;
}

// The game in a window with the recorder on, driven frame slice by frame slice.
class WindowSession {
public:
    WindowSession(const fs::path& assets, const fs::path& saveDir, std::ostream& recording,
                  const fs::path& windowState = {})
        : recorder_(recording, [this] { return realTime(); }) {
        eng::SdlOptions o;
        o.assets = assets.string();
        o.writable = saveDir.string();
        o.windowStateFile = windowState.string();
        o.icon = "icons/tapstory-256.png";
        o.width = 320; // half the design: input goes through the letterbox's scale
        o.height = 568;
        o.audio = false;
        eng::SdlError error;
        engine_ = eng::makeSdlEngine(o, &error);
        if (!engine_) {
            ADD_FAILURE() << error.message;
            return;
        }
        engine_->setStore(eng::openStore(saveDir.string(), appnames::kStoreFile));
        LaunchOptions launch; // settings as a script loads them: the shipped ones only
        engine_->setSettings(loadSettings(engine_->files(), launch));
        engine_->setTargetPlatform(eng::targetPlatformSetting(engine_->settings()));
        auto audio = std::make_unique<eng::RecordingAudio>();
        sources_.audio = audio.get();
        engine_->setAudio(std::move(audio));
        auto host = std::make_unique<eng::RecordingHost>();
        sources_.host = host.get();
        engine_->setHost(std::move(host));
        auto ads = std::make_unique<eng::RecordingAds>();
        sources_.ads = ads.get();
        engine_->setAds(std::move(ads));
        auto urls = std::make_unique<eng::RecordingUrls>();
        sources_.urls = urls.get();
        engine_->setUrls(std::move(urls));

        start_ = 1767225600.5;
        engine_->random().reseed(kSeed);
        recorder_.start(*engine_, kSeed);
        engine_->setDelegate(&app_);
        app_.applicationDidFinishLaunching();
        for (Uint32 id = 1; id < 100 && !window_; ++id)
            window_ = SDL_GetWindowFromID(id);
    }
    ~WindowSession() {
        if (engine_) engine_->setDelegate(nullptr);
        PlayerData::destroyInstance();
    }
    bool ok() const { return engine_ && window_; }

    static constexpr uint64_t kSeed = 20260101;

    // Runs the window loop for `frames` frames (0: until it closes).
    void run(uint64_t frames) {
        eng::RunOptions run;
        run.maxFrames = frames;
        run.onInput = [this](const eng::InputEvent& e) {
            // The window was away for an hour: real time moved on meanwhile.
            if (e.type == eng::InputEvent::Type::Foreground && awayPending_) {
                away_ += 3600;
                awayPending_ = false;
            }
            recorder_.onInput(e);
        };
        eng::runWindow(*engine_, run);
    }
    void finish() { recorder_.finish(); }

    nlohmann::json dump(bool inBackground = false) { return dumpState(sources_, inBackground); }

    // A design point in window units, through the letterbox.
    SDL_Point toWindow(eng::Vec2 design) const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        const eng::Vec2 p = eng::Letterbox::fit(w, h).toPixels(design);
        return {static_cast<int>(p.x), static_cast<int>(p.y)};
    }
    void mouse(Uint32 type, eng::Vec2 design) {
        const SDL_Point p = toWindow(design);
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = p.x;
            e.motion.y = p.y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.x = p.x;
            e.button.y = p.y;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
        }
        SDL_PushEvent(&e);
    }
    void click(eng::Vec2 design) {
        mouse(SDL_MOUSEBUTTONDOWN, design);
        run(2);
        mouse(SDL_MOUSEBUTTONUP, design);
        run(2);
    }
    // Clicks the front-most visible text that reads `text`; false when none does.
    bool clickText(const std::string& text) {
        for (const VisibleText& t : visibleTexts(engine_->director().getRunningScene())) {
            if (t.text == text) {
                click(t.centre);
                return true;
            }
        }
        return false;
    }
    static void type(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
        SDL_PushEvent(&e);
    }
    static void key(SDL_Keycode k, Uint16 modifiers = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        e.key.keysym.mod = modifiers;
        SDL_PushEvent(&e);
    }
    static void windowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        SDL_PushEvent(&e);
    }
    void awayForAnHour() {
        awayPending_ = true;
        windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    }
    static void close() {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }
    eng::Engine& engine() { return *engine_; }

private:
    // Real time as the window sees it: the frames at 60 a second, and the hour away.
    double realTime() const {
        const uint64_t frames = engine_ ? engine_->director().frameCount() : 0;
        return start_ + double(frames) * eng::Director::kFrameSeconds + away_;
    }

    Recorder recorder_;
    std::unique_ptr<eng::Engine> engine_;
    AppMain app_;
    DumpSources sources_;
    SDL_Window* window_ = nullptr;
    double start_ = 0, away_ = 0;
    bool awayPending_ = false;
};

// A window session recorded to a file and replayed headless by the built game, each on a save
// of its own, over the shipped assets with a short opening chapter.
struct RecordedSession {
    Scratch scratch;
    fs::path assets = assetsWithShortStory(scratch.path);
    fs::path windowSave = scratch.path / "window", replaySave = scratch.path / "replay";
    fs::path recordingFile = scratch.path / "session.txt";

    RecordedSession() {
        fs::create_directories(windowSave);
        fs::create_directories(replaySave);
    }

    std::string recording() const {
        std::ifstream in(recordingFile);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The replay's last dump; a failure (and an empty dump) when the game did not end well.
    nlohmann::json replay() const {
        const test_support::GameRun run = test_support::runGame(
            {"--save-dir", replaySave.string(), "--assets", assets.string()}, recording());
        if (run.status != 0 || !run.lastDump().is_object()) {
            ADD_FAILURE() << "the replay ended with status " << run.status << ":\n" << run.errors;
            return nlohmann::json::object();
        }
        return run.lastDump();
    }
};

// The parts of a dump that are the game's state (the calls to the services are reported since
// the last dump, and label places follow each backend's font metrics).
inline nlohmann::json stateOf(const nlohmann::json& d) {
    nlohmann::json texts = nlohmann::json::array();
    for (const auto& t : d["texts"])
        texts.push_back({t["text"], t["shown"]});
    return {{"frame", d["frame"]},   {"scene", d["scene"]}, {"background", d["background"]},
            {"transition", d["transition"]}, {"player", d["player"]}, {"store", d["store"]},
            {"screen", d["screen"]}, {"popup", d["popup"]}, {"texts", texts},
            {"bgm", d["audio"]["bgm"]}, {"bgmPlaying", d["audio"]["bgmPlaying"]}};
}

// Every part of the game's state after the replay is as the window left it.
inline void expectSameState(const nlohmann::json& window, const nlohmann::json& replayed, const std::string& script) {
    const nlohmann::json expected = stateOf(window), actual = stateOf(replayed);
    for (const auto& [part, value] : expected.items())
        EXPECT_EQ(actual[part], value) << part << " differs after the replay of\n" << script;
}

} // namespace e2e
