/*
 * Runs script text on one ScriptedGame: each line is parsed, executed and checked before the next.
 * play and dump share a line counter that runs on across calls, and settle and open advance frames
 * through play. ok() must hold first, since the game pointer is used unchecked.
 */
#include "PlayedGame.h"

#include "core/SceneManager.h"
#include "engine/director.h"
#include "engine/engine.h"

#include <sstream>

namespace rel {

const std::vector<Screen> kScreens = {{SceneManager::SCENE_MAIN, "MainScene"},
                                      {SceneManager::SCENE_BATTLE, "BattleScene"},
                                      {SceneManager::SCENE_STORY, "StoryScene"},
                                      {SceneManager::SCENE_GALLERY, "Gallery"},
                                      {SceneManager::SCENE_HELP, "Help"}};

PlayedGame::PlayedGame(const Options& options) {
    LaunchOptions o;
    o.mode = options.offscreen ? LaunchOptions::Mode::Offscreen : LaunchOptions::Mode::Headless;
    o.assets = options.assets;
    o.saveDir = options.saveDir;
    o.seed = options.seed;
    o.clock = options.clock;
    o.platform = options.platform;
    game_ = ScriptedGame::create(o);
}

PlayedGame::~PlayedGame() = default;

bool PlayedGame::play(const std::vector<std::string>& lines, std::string* error) {
    std::ostringstream out, err;
    for (const std::string& text : lines) {
        const ScriptLine parsed = parseScriptLine(text, ++line_);
        if (!parsed.error.empty()) {
            if (error) *error = parsed.error + " in: " + text;
            return false;
        }
        // A line may parse without error yet hold no command; it is skipped but has already used a
        // line number.
        if (!parsed.command) continue;
        const int status = game_->runner().execute(*parsed.command, out, err);
        // The first failure ends the run; commands before it have already taken effect.
        if (status != Runner::EXIT_OK) {
            if (error) *error = err.str() + " (status " + std::to_string(status) + ") in: " + text;
            return false;
        }
    }
    return true;
}

nlohmann::json PlayedGame::dump() {
    // The runner's own dump command, which launches the game first if nothing has yet.
    std::ostringstream out, err;
    game_->runner().execute(*parseScriptLine("dump", ++line_).command, out, err);
    // parse throws on text that is not JSON, empty output included.
    return nlohmann::json::parse(out.str());
}

bool PlayedGame::fading() {
    return game_->engine().director().isInTransition();
}

void PlayedGame::settle() {
    // The cap stops an endless fade from hanging the test, so this can return while still fading.
    // With no fade, no frame runs.
    for (int i = 0; i < 600 && fading(); ++i)
        play("frames 1");
}

void PlayedGame::open(int sceneId, int from) {
    settle();
    SceneManager::gotoScene(sceneId, from);
    play("frames 1");
}

} // namespace rel
