#pragma once
// The game in this process, played through its script runner as `tapstory --headless` plays it:
// script lines in, dumps out.
#include "runner/Launch.h"

#include <memory>
#include <optional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace rel {

// The game's screens by scene id and class name.
struct Screen {
    int id;
    const char* name;
};
extern const std::vector<Screen> kScreens;

class PlayedGame {
public:
    struct Options {
        std::string assets = TAPSTORY_ASSETS;
        std::string saveDir; // "" : a memory store
        uint64_t seed = 1;
        double clock = 1767225600.0;
        bool offscreen = false; // draw every frame with the SDL backend (decoding every picture)
        std::optional<eng::TargetPlatform> platform = std::nullopt; // else the settings' own
    };
    explicit PlayedGame(const Options& options);
    ~PlayedGame();
    PlayedGame(const PlayedGame&) = delete;
    PlayedGame& operator=(const PlayedGame&) = delete;

    bool ok() const { return game_ != nullptr; }
    // Runs script lines; false, with the runner's message in `error`, when one fails.
    bool play(const std::vector<std::string>& lines, std::string* error = nullptr);
    bool play(const char* line, std::string* error = nullptr) {
        return play(std::vector<std::string>{line}, error);
    }
    nlohmann::json dump();
    bool fading();
    // Runs frames until no fade is running (up to 10 s of them: a fade from the story takes 4).
    void settle();
    // Opens a screen as `from` would (a change asked for during a fade waits for its end): once
    // this returns it is the screen on, unless it moved on by itself in its first frame.
    void open(int sceneId, int from);
    ScriptedGame& game() { return *game_; }

private:
    std::unique_ptr<ScriptedGame> game_;
    int line_ = 0;
};

} // namespace rel
