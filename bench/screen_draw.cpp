// One whole frame of each screen (logic and drawing) offscreen, on SDL's software renderer into
// the 640 x 1136 picture, the whole game running as in play: the idle home screen, the home
// screen while a heart bursts, the battle in fever time with the first field (20 enemies) and
// with the review bonus' bigger fields (55), the story typing, the gallery and the help screen.
// Budget: 4 ms a frame (median). Each times 600 frames, ten seconds of play.
//   TAPSTORY_KEEP_PNG=<folder> keeps the last frame of each as a picture.
#include "data/PlayerData.h"
#include "engine/sdl.h"
#include "frame_samples.h"
#include "game_fixture.h"
#include "scenes/BattleScene.h"
#include "scenes/MainScene.h"
#include "scenes/StoryScene.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>

namespace {

using bench::FrameSamples;
using bench::GameFixture;

constexpr int kFrames = 600;
constexpr const char* kMidGame = "set charaId 3\nset storyId 3\nset stamina 5\n";

// Runs kFrames timed frames of `sceneId`. `prepare` runs once before them; `between` before each,
// out of the timing (a tap it queues is delivered in the timed frame).
void drawFrames(benchmark::State& state, const std::string& setUp, int sceneId, const char* name,
                const std::function<void(GameFixture&)>& prepare,
                const std::function<void(GameFixture&)>& between) {
    GameFixture game(LaunchOptions::Mode::Offscreen);
    game.play(setUp);
    if (!game.ok()) {
        state.SkipWithError(game.error().c_str());
        return;
    }
    if (!game.go(sceneId)) {
        state.SkipWithError("the screen did not come on");
        return;
    }
    if (prepare) prepare(game);
    FrameSamples samples(state);
    for (auto _ : state) {
        if (between) {
            state.PauseTiming();
            between(game);
            state.ResumeTiming();
        }
        samples.time([&] { game.frames(1); });
    }
    samples.report();
    if (const char* keep = std::getenv("TAPSTORY_KEEP_PNG"))
        eng::savePng(std::string(keep) + "/draw_" + name + ".png");
}

void drawHomeIdle(benchmark::State& state) {
    drawFrames(state, kMidGame, SceneManager::SCENE_MAIN, "home_idle", [](GameFixture& g) { g.frames(120); }, {});
}

void drawHomeHeartBurst(benchmark::State& state) {
    drawFrames(
        state, kMidGame, SceneManager::SCENE_MAIN, "home_burst", [](GameFixture& g) { g.frames(120); },
        [](GameFixture& g) {
            auto* home = dynamic_cast<MainScene*>(g.screen());
            if (!home || !home->isTouchEnabled) return;
            PlayerData::getInstance()->stamina = 3;
            for (int i = 0; i < 200 && home->isTouchEnabled; ++i) {
                g.tap({320, 700});
                g.frames(1);
            }
        });
}

// Keeps fever time inside one period.
void keepFeverRunning(GameFixture& g) {
    if (auto* battle = dynamic_cast<BattleScene*>(g.screen()); battle && battle->feverTimer > 800)
        battle->feverTimer = 2;
}

// The battle of the third character, its introduction over and fever time running with its
// hearts at their full number (the frames of a fever that cost the most).
void drawBattle(benchmark::State& state) {
    const std::string setUp = std::string(kMidGame) + "set needExp 1000000\nset enemyBornMaxCount " +
                              std::to_string(state.range(0)) + "\n";
    drawFrames(
        state, setUp, SceneManager::SCENE_BATTLE, state.range(0) == 20 ? "battle_20" : "battle_55",
        [](GameFixture& g) {
            g.frames(240); // the introduction
            if (auto* battle = dynamic_cast<BattleScene*>(g.screen())) battle->startFeverTime();
            // Ten seconds in, the fever's hearts are at their full number.
            for (int i = 0; i < 600; ++i) {
                keepFeverRunning(g);
                g.frames(1);
            }
        },
        keepFeverRunning);
}

void drawStory(benchmark::State& state) {
    drawFrames(state, kMidGame, SceneManager::SCENE_STORY, "story", [](GameFixture& g) { g.frames(120); },
               [](GameFixture& g) {
                   auto* story = dynamic_cast<StoryScene*>(g.screen());
                   if (!story) g.go(SceneManager::SCENE_STORY);
                   else if (story->storyState == StoryScene::STATE_READING) g.tap({320, 500});
               });
}

void drawGallery(benchmark::State& state) {
    drawFrames(state, kMidGame, SceneManager::SCENE_GALLERY, "gallery", {}, {});
}

void drawHelp(benchmark::State& state) { drawFrames(state, kMidGame, SceneManager::SCENE_HELP, "help", {}, {}); }

BENCHMARK(drawHomeIdle)->Unit(benchmark::kMillisecond)->Iterations(kFrames);
BENCHMARK(drawHomeHeartBurst)->Unit(benchmark::kMillisecond)->Iterations(kFrames);
BENCHMARK(drawBattle)->Arg(20)->Arg(55)->Unit(benchmark::kMillisecond)->Iterations(kFrames);
BENCHMARK(drawStory)->Unit(benchmark::kMillisecond)->Iterations(kFrames);
BENCHMARK(drawGallery)->Unit(benchmark::kMillisecond)->Iterations(kFrames);
BENCHMARK(drawHelp)->Unit(benchmark::kMillisecond)->Iterations(kFrames);

} // namespace
