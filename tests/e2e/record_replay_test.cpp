// A window session recorded and replayed: the game runs in a real SDL window (X11 under xvfb-run,
// else SDL's offscreen video driver) with the recorder on, driven by synthetic SDL events (mouse
// presses and drags, typed text, keys, focus lost and regained, the close); the built game then
// replays the recording headless, and its final dump must equal the window's final state.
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
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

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
fs::path assetsWithShortStory(const fs::path& root) {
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
    WindowSession(const fs::path& assets, const fs::path& saveDir, std::ostream& recording)
        : recorder_(recording, [this] { return realTime(); }) {
        eng::SdlOptions o;
        o.assets = assets.string();
        o.writable = saveDir.string();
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
    static void key(SDL_Keycode k) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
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

// The built game's output for `args`, and its exit status.
std::string runGame(const std::string& args, int* status) {
    Scratch out;
    const std::string cmd = std::string("'") + TAPSTORY_BINARY + "' " + args + " > '" + (out.path / "out").string() +
                            "' 2> '" + (out.path / "err").string() + "'";
    const int raw = std::system(cmd.c_str());
    *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(out.path / "out");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string lastLine(const std::string& text) {
    std::istringstream in(text);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    return last;
}

// The parts of a dump that are the game's state (the calls to the services are reported since
// the last dump, and label places follow each backend's font metrics).
nlohmann::json stateOf(const nlohmann::json& d) {
    nlohmann::json texts = nlohmann::json::array();
    for (const auto& t : d["texts"])
        texts.push_back({t["text"], t["shown"]});
    return {{"frame", d["frame"]},   {"scene", d["scene"]}, {"background", d["background"]},
            {"transition", d["transition"]}, {"player", d["player"]}, {"store", d["store"]},
            {"screen", d["screen"]}, {"popup", d["popup"]}, {"texts", texts},
            {"bgm", d["audio"]["bgm"]}, {"bgmPlaying", d["audio"]["bgmPlaying"]}};
}

TEST(RecordAndReplay, AWindowSessionOfSyntheticInputReplaysHeadlessToTheSameState) {
    std::optional<ScopedEnv> driver;
    if (!std::getenv("DISPLAY")) driver.emplace("SDL_VIDEODRIVER", "offscreen");
    // SDL's own software renderer: the same pixels everywhere, no GPU driver loaded and unloaded.
    ScopedEnv renderDriver("SDL_RENDER_DRIVER", "software"), framebuffer("SDL_FRAMEBUFFER_ACCELERATION", "0");

    Scratch scratch;
    const fs::path assets = assetsWithShortStory(scratch.path);
    const fs::path windowSave = scratch.path / "window", replaySave = scratch.path / "replay";
    const fs::path recordingFile = scratch.path / "session.txt";
    fs::create_directories(windowSave);
    fs::create_directories(replaySave);

    nlohmann::json atEnd;
    {
        std::ofstream recording(recordingFile);
        WindowSession w(assets, windowSave, recording);
        ASSERT_TRUE(w.ok());

        // The first launch opens the story; its first row asks for the hero's name.
        w.run(110);
        nlohmann::json d = w.dump();
        ASSERT_EQ(d["scene"], "StoryScene");
        ASSERT_TRUE(d["popup"].is_object() && d["popup"]["edit"].is_object()) << d["popup"].dump();
        WindowSession::type("小明x");
        WindowSession::key(SDLK_BACKSPACE);
        w.run(3);
        ASSERT_EQ(w.dump()["popup"]["edit"]["text"], "小明") << "typed, and one letter taken back";
        WindowSession::key(SDLK_RETURN);
        w.run(3);
        ASSERT_TRUE(w.clickText("确认"));
        w.run(20);
        ASSERT_TRUE(w.clickText("确定")) << w.dump()["popup"].dump();
        w.run(20);
        // The greeting types itself; a click completes it, the next ends the chapter.
        w.click({320, 700});
        w.run(5);
        w.click({320, 700});
        w.run(60);
        ASSERT_EQ(w.dump()["scene"], "MainScene");

        // A drag across the room, a tap on the character, and a press held while the window
        // loses focus for an hour.
        w.mouse(SDL_MOUSEBUTTONDOWN, {100, 500});
        w.run(2);
        w.mouse(SDL_MOUSEMOTION, {150, 520});
        w.run(1);
        w.mouse(SDL_MOUSEMOTION, {200, 540});
        w.mouse(SDL_MOUSEBUTTONUP, {200, 540});
        w.run(3);
        w.click({320, 600});
        w.run(30);
        w.mouse(SDL_MOUSEBUTTONDOWN, {320, 650});
        w.run(2);
        w.awayForAnHour();
        w.run(20);
        WindowSession::close();
        w.run(0);
        w.finish();
        atEnd = w.dump(true);
        EXPECT_EQ(atEnd["player"]["userName"], "小明");
        EXPECT_GT(atEnd["time"].get<double>(), 1767225600.5 + 3600) << "the hour away is on the clock";
    }

    std::ifstream in(recordingFile);
    std::stringstream script;
    script << in.rdbuf();
    const std::string text = script.str();
    for (const char* line : {"\nseed 20260101\n", "\nclock 1767225600.5\n", "\ntype 小明x\n", "\nkey backspace\n",
                             "\nkey enter\n", "\nup -10000 -10000\n", "\nbackground\n", "\nclock +3600",
                             "\nforeground\n", "\ndump\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << "no line " << line << " in\n" << text;
    }
    EXPECT_NE(text.find("\nmove "), std::string::npos) << text;

    int status = -1;
    const std::string out = runGame("--headless --script '" + recordingFile.string() + "' --save-dir '" +
                                        replaySave.string() + "' --assets '" + assets.string() + "'",
                                    &status);
    ASSERT_EQ(status, 0) << out;
    const nlohmann::json replayed = nlohmann::json::parse(lastLine(out));
    EXPECT_NEAR(replayed["time"].get<double>(), atEnd["time"].get<double>(), 1e-6);
    const nlohmann::json expected = stateOf(atEnd), actual = stateOf(replayed);
    for (const auto& [part, value] : expected.items())
        EXPECT_EQ(actual[part], value) << part << " differs after the replay of\n" << text;
}

} // namespace
