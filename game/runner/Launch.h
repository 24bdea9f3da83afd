#pragma once
// Starting the game: the engine of the chosen mode, its services, the application object, and
// then the window loop or the scripted runner.
//   window     the SDL window; store, settings and reminders in the user's XDG folders
//   headless   the null backend: no drawing, recording services, a virtual clock
//   offscreen  the SDL backend drawing every frame into memory (so pictures can be taken)
#include "app/AppMain.h"
#include "runner/Runner.h"

#include "engine/application.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace eng {
class Engine;
class Files;
class Settings;
}

// Where the game's assets are, found from the running program: ../share/tapstory beside an
// installed binary, else the folder "assets" beside the program or one or two folders up (the
// build tree's, for the game and its tests). Empty when none is there.
std::string defaultAssetsFolder();

struct LaunchOptions {
    enum class Mode { Window, Headless, Offscreen };
    Mode mode = Mode::Headless;
    std::string assets = defaultAssetsFolder();
    // The save folder. Empty: the XDG data folder for the window; a memory store for scripts.
    std::string saveDir;
    // Overrides the settings files.
    std::optional<eng::TargetPlatform> platform;
    // The random seed: a script's default is 1; the window's is random.
    std::optional<uint64_t> seed;
    double clock = 1767225600.0;  // start of a scripted run's virtual wall clock
};

// The settings in layers: the shipped "settings.ini", the user's (the window only: a script plays
// the same on every machine), then the command line.
std::unique_ptr<eng::Settings> loadSettings(eng::Files& files, const LaunchOptions& options);

// The save folder of the window and of `--reminders`: the option, else the XDG data folder.
std::string windowSaveFolder(const LaunchOptions& options);

// A scripted run: the engine with recording services and a virtual clock, the application object
// set as its delegate, and the runner that plays the script. The app is not launched until the
// script's first command. Mode::Window plays the script in a real window (the runner steps the
// frames; presenting them is the caller's), for measuring the window game.
class ScriptedGame {
public:
    // Null, with the reason in `error`, when the engine cannot start.
    static std::unique_ptr<ScriptedGame> create(const LaunchOptions& options, std::string* error = nullptr);
    ~ScriptedGame();
    ScriptedGame(const ScriptedGame&) = delete;
    ScriptedGame& operator=(const ScriptedGame&) = delete;

    Runner& runner() { return *runner_; }
    eng::Engine& engine() { return *engine_; }

private:
    ScriptedGame() = default;
    std::unique_ptr<eng::Engine> engine_;
    AppMain app_;
    std::unique_ptr<Runner> runner_;
};

class Recorder;

// The window: runs until it is closed; the exit status for main. A recorder, when given, writes
// the session as a script (`--record`).
int runWindowGame(const LaunchOptions& options, bool stats, Recorder* recorder = nullptr);
