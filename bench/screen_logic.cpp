// The logic of one frame on each screen, on the null backend (nothing drawn), the whole game
// running as in play with its save on disk: the idle home screen (the status bar's stamina
// recovery every frame, the character's talk cycle), the home screen while a heart bursts and
// flies to the status bar, the story typing its lines, the gallery with a page turn every two
// seconds, and the help screen. Budget: 20 us a frame (median). The battle's frames are in
// bench/battle.cpp.
//
// homeIdle also counts the store's disk writes over 600 frames (10 s) of the idle home screen
// ("savesPer600"; a frame with any number of statements is one save): at most one a second.
#include "engine/store.h"
#include "frame_samples.h"
#include "game_fixture.h"
#include "data/PlayerData.h"
#include "scenes/Gallery.h"
#include "scenes/MainScene.h"
#include "scenes/StoryScene.h"

#include <benchmark/benchmark.h>

namespace {

using bench::FrameSamples;
using bench::GameFixture;
using Mode = LaunchOptions::Mode;

// The middle of the game: the third character, whose taps fill the touch gauge.
constexpr const char* kMidGame = "set charaId 3\nset storyId 3\nset stamina 5\n";

template <class Screen>
Screen* comeTo(GameFixture& game, benchmark::State& state, int sceneId) {
    if (!game.ok()) {
        state.SkipWithError(game.error().c_str());
        return nullptr;
    }
    auto* screen = dynamic_cast<Screen*>(game.go(sceneId));
    if (!screen) state.SkipWithError("the screen did not come on");
    return screen;
}

void homeIdle(benchmark::State& state) {
    GameFixture game(Mode::Headless);
    game.play(kMidGame);
    if (!comeTo<MainScene>(game, state, SceneManager::SCENE_MAIN)) return;
    game.frames(120); // the arrival line and the gauge's fade are over

    // Saves over 600 frames: frames in which the store ran statements.
    const eng::Store& store = game.engine().store();
    int saves = 0;
    for (int i = 0; i < 600; ++i) {
        const uint64_t before = store.writeCount();
        game.frames(1);
        if (store.writeCount() != before) ++saves;
    }
    state.counters["savesPer600"] = saves;

    FrameSamples samples(state);
    for (auto _ : state) samples.time([&] { game.frames(1); });
    samples.report();
}
BENCHMARK(homeIdle)->Unit(benchmark::kMicrosecond);

void homeHeartBurst(benchmark::State& state) {
    GameFixture game(Mode::Headless);
    game.play(kMidGame);
    auto* home = comeTo<MainScene>(game, state, SceneManager::SCENE_MAIN);
    if (!home) return;
    game.frames(120);
    FrameSamples samples(state);
    int bursts = 0;
    for (auto _ : state) {
        if (home->isTouchEnabled) {
            // Out of the timing: fill the gauge (a tap a frame) until it bursts, with stamina
            // below five so that the heart flies to the status bar.
            state.PauseTiming();
            PlayerData::getInstance()->stamina = 3;
            for (int i = 0; i < 200 && home->isTouchEnabled; ++i) {
                game.tap({320, 700});
                game.frames(1);
            }
            ++bursts;
            state.ResumeTiming();
        }
        samples.time([&] { game.frames(1); });
    }
    samples.report();
    state.counters["bursts"] = bursts;
}
BENCHMARK(homeHeartBurst)->Unit(benchmark::kMicrosecond);

void storyTyping(benchmark::State& state) {
    GameFixture game(Mode::Headless);
    game.play(kMidGame);
    if (!comeTo<StoryScene>(game, state, SceneManager::SCENE_STORY)) return;
    FrameSamples samples(state);
    int rows = 0;
    for (auto _ : state) {
        auto* story = dynamic_cast<StoryScene*>(game.screen());
        if (!story) {
            // The chapter ended and went home: start it again, out of the timing.
            state.PauseTiming();
            game.go(SceneManager::SCENE_STORY);
            state.ResumeTiming();
        } else if (story->storyState == StoryScene::STATE_READING) {
            game.tap({320, 500}); // the next row comes on in the timed frame
            ++rows;
        }
        samples.time([&] { game.frames(1); });
    }
    samples.report();
    state.counters["rows"] = rows;
}
BENCHMARK(storyTyping)->Unit(benchmark::kMicrosecond);

void gallery(benchmark::State& state) {
    GameFixture game(Mode::Headless);
    game.play(kMidGame);
    auto* screen = comeTo<Gallery>(game, state, SceneManager::SCENE_GALLERY);
    if (!screen) return;
    FrameSamples samples(state);
    uint64_t frame = 0;
    for (auto _ : state) {
        // A page turn every two seconds, on the arrow that shows (the next one, else back).
        if (++frame % 120 == 0) {
            eng::Node* arrow = nullptr;
            if (auto next = screen->nextButton.lock(); next && next->isVisible()) arrow = next.get();
            else if (auto prev = screen->prevButton.lock()) arrow = prev.get();
            if (arrow) game.tap(arrow->convertToWorldSpace({arrow->getContentSize().width / 2,
                                                           arrow->getContentSize().height / 2}));
        }
        samples.time([&] { game.frames(1); });
    }
    samples.report();
}
BENCHMARK(gallery)->Unit(benchmark::kMicrosecond);

void help(benchmark::State& state) {
    GameFixture game(Mode::Headless);
    game.play(kMidGame);
    if (!comeTo<Base>(game, state, SceneManager::SCENE_HELP)) return;
    FrameSamples samples(state);
    for (auto _ : state) samples.time([&] { game.frames(1); });
    samples.report();
}
BENCHMARK(help)->Unit(benchmark::kMicrosecond);

} // namespace
