// The logic of one frame on the null backend (no drawing): input, timers, updates, actions and
// the end-of-frame release. Budgets: 20 us with about 100 busy nodes, 100 us with 500 enemies
// that each move, blink now and then, hold a timer and listen to touches.
#include "engine/action.h"
#include "engine/engine.h"
#include "engine/headless.h"
#include "engine/log.h"
#include "engine/scheduler.h"
#include "frame_samples.h"

#include <benchmark/benchmark.h>

namespace {

using namespace eng;

// An enemy: wanders back and forth forever, ticks a timer, and listens to touches.
void addEnemy(Node& layer, int i, bool listens) {
    auto e = Sprite::create();
    e->setContentSize({64, 64});
    e->setPosition(static_cast<float>(40 + (i * 37) % 560), static_cast<float>(100 + (i * 53) % 900));
    const float d = 0.5f + static_cast<float>(i % 7) * 0.1f;
    e->runAction(act::repeatForever(act::sequence(
        {act::moveBy(d, {30, 10}), act::easeOut(act::moveBy(d, {-30, -10}), 2), act::delay(0.1f)})));
    if (i % 5 == 0) e->runAction(act::repeatForever(act::sequence({act::delay(1), act::blink(0.5f, 2)})));
    auto thoughts = std::make_shared<int>(0);
    e->schedule("think", 0.05f + static_cast<float>(i % 3) * 0.05f, [thoughts](float) { ++*thoughts; });
    if (listens) {
        auto l = TouchListener::create();
        l->onBegan = [](const Touch&) { return false; };
        engine().director().touches().addListener(l, e.get());
    }
    layer.addChild(e);
}

void frameLogic(benchmark::State& state) {
    log::setLevel(log::Level::Error);
    auto eng = makeHeadlessEngine();
    auto scene = Scene::create();
    auto layer = Layer::create();
    scene->addChild(layer);
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i)
        addEnemy(*layer, i, i % 10 == 0);
    eng->director().runWithScene(scene);
    eng->director().stepFrame();
    uint64_t frame = 0;
    bench::FrameSamples samples(state);
    for (auto _ : state) {
        // A tap every half second, as a busy player would.
        if (++frame % 30 == 0) {
            InputEvent down;
            down.type = InputEvent::Type::TouchDown;
            down.pos = {320, 568};
            InputEvent up = down;
            up.type = InputEvent::Type::TouchUp;
            eng->director().queueInput(down);
            eng->director().queueInput(up);
        }
        samples.time([&] { eng->director().stepFrame(); });
    }
    samples.report();
    state.counters["actions"] = static_cast<double>(eng->director().actions().size());
}

BENCHMARK(frameLogic)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

} // namespace
