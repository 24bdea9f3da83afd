// One battle frame in fever time on the null backend, with 20 (the first field), 55, 100 and 500
// enemies: every enemy's update, the depth ordering, a spawn step and the fever timer step, each
// run every frame (in play the ordering and the spawn step come far less often). Budget: 20 us at
// 100 enemies, 100 us at 500, and growth no worse than n log n.
//
// battleScreenFrame is the whole frame of the battle screen as the game runs it (the ordering and
// spawns at their own pace, the engine's actions and particles included), for comparison; its
// median_us and p99_us are of single frames, savesPer600 counts the frames that write the save
// in ten seconds (the spawn step saves the battle data whenever its clock's second changes).
// The counter allocs/frame counts heap allocations of the frame's own logic; spawnAllocs those
// of the spawn step, which saves the battle data (in play once every 13 frames at most).
#include "data/AppData.h"
#include "data/PlayerData.h"
#include "engine/director.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/headless.h"
#include "engine/log.h"
#include "engine/store.h"
#include "frame_samples.h"
#include "scratch_folder.h"
#include "nodes/EnemyNode.h"
#include "scenes/Base.h"
#include "scenes/BattleScene.h"

#include <benchmark/benchmark.h>
#include <memory>

// The tests' allocation counter: it replaces the global operator new of this program. GCC,
// inlining the replaced operators into this program's code, cannot see that they pair up.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#include "../tests/engine_ui/allocation_counter.cpp"
#pragma GCC diagnostic pop

namespace {

// A battle of character 5 (its enemies turn and wander) with `count` slots, its introduction
// over and fever time running. Its save is on disk, as in play.
struct Battle {
    bench::ScratchFolder save;
    std::unique_ptr<eng::Engine> engine;
    BattleScene* screen = nullptr;

    explicit Battle(int count) {
        eng::log::setLevel(eng::log::Level::Error);
        eng::HeadlessOptions o;
        o.saveDir = save.path();
        engine = eng::makeHeadlessEngine(o);
        engine->setFiles(eng::makeDiskFiles({TAPSTORY_ASSETS}, save.path()));
        PlayerData* pd = PlayerData::getInstance();
        for (int id = 1; id <= 5; ++id)
            AppData::saveTutorialFinished(id);
        pd->charaId = 5;
        pd->needExp = 1000000;
        pd->enemyBornMaxCount = count;
        auto battle = BattleScene::create();
        screen = battle.get();
        engine->director().runWithScene(Base::wrapInScene(std::move(battle)));
        for (int i = 0; i < 240; ++i)
            engine->director().stepFrame(); // the introduction
        screen->startFeverTime();
        for (int i = 0; i < 70; ++i)
            engine->director().stepFrame(); // the fever banner
    }
    ~Battle() {
        PlayerData::destroyInstance();
        engine.reset();
    }
    // Keeps fever time inside one period.
    void keepFeverRunning() {
        if (screen->feverTimer > 800) screen->feverTimer = 2;
    }
};

void battleFrame(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)));
    BattleScene& s = *battle.screen;
    long logicAllocations = 0, spawnAllocations = 0;
    for (auto _ : state) {
        {
            uitest::CountAllocations count;
            s.updateEnemies();
            s.sortEnemiesByDepth();
            s.stepFeverTimer();
            logicAllocations += count.count();
        }
        {
            uitest::CountAllocations count;
            s.checkEnemy();
            spawnAllocations += count.count();
        }
        battle.keepFeverRunning();
    }
    state.counters["enemies"] = static_cast<double>(s.enemies.size());
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(logicAllocations), benchmark::Counter::kAvgIterations);
    state.counters["spawnAllocs"] =
        benchmark::Counter(static_cast<double>(spawnAllocations), benchmark::Counter::kAvgIterations);
    state.SetComplexityN(state.range(0));
}

void battleScreenFrame(benchmark::State& state) {
    Battle battle(static_cast<int>(state.range(0)));
    eng::Director& director = battle.engine->director();
    const eng::Store& store = battle.engine->store();
    bench::FrameSamples samples(state);
    long saves = 0;
    for (auto _ : state) {
        const uint64_t writes = store.writeCount();
        samples.time([&] { director.stepFrame(); });
        if (store.writeCount() != writes) ++saves;
        battle.keepFeverRunning();
    }
    samples.report();
    state.counters["enemies"] = static_cast<double>(battle.screen->enemies.size());
    state.counters["savesPer600"] =
        benchmark::Counter(600.0 * static_cast<double>(saves), benchmark::Counter::kAvgIterations);
}

BENCHMARK(battleFrame)->Arg(20)->Arg(55)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(battleScreenFrame)->Arg(20)->Arg(55)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

} // namespace
