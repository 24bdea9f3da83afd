// Offscreen drawing of a busy frame on SDL's software renderer: 100 sprites (a tenth of them
// turned), 20 outlined labels of 40 letters, and 3 particle systems of 200 particles each (one
// additive). The frame's budget is 4 ms (median).
#include "engine/engine.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/sdl.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

using namespace eng;

// A rounded tile (opaque middle, soft edge) and a soft dot for the particles.
Color4B tile(int x, int y) {
    // The centre of a 64-pixel picture lies at 31.5. Alpha is full within 28 pixels of it and
    // falls to 0 at 32, so a distance of 30 gives 2 * 63 = 126. The colours fit a byte only at
    // about this size: x = 63 gives 206, but from x = 88 red would wrap.
    float d = std::hypot(x - 31.5f, y - 31.5f);
    return {uint8_t(80 + x * 2), uint8_t(200 - y * 2), 160,
            uint8_t(d < 28   ? 255
                    : d < 32 ? (32 - d) * 63
                             : 0)};
}
Color4B dot(int x, int y) {
    // Distance as a share of the 16-pixel radius. The corners reach about 1.37, so the test below
    // keeps a negative alpha from being converted to a byte.
    float d = std::hypot(x - 15.5f, y - 15.5f) / 16;
    return {255, 255, 255, uint8_t(d < 1 ? (1 - d) * 255 : 0)};
}

ParticleDefinition sparks(BlendMode blend, Color4F color) {
    ParticleDefinition d;
    d.texture = "dot.png";
    d.maxParticles = 200;
    // At 400 a second and a life of one second, 400 particles would be wanted, twice the cap of
    // 200.
    d.emissionRate = 400; // always full
    d.life = 1.0f;
    d.speed = 150;
    d.speedVar = 60;
    d.angleVar = 180;
    d.gravity = {0, -100};
    d.startSize = 24;
    d.startSizeVar = 6;
    d.endSize = 8;
    d.startColor = color;
    d.endColor = {color.r, color.g, color.b, 0.2f};
    d.blend = blend;
    return d;
}

struct BusyFrame {
    std::filesystem::path pictures;
    std::unique_ptr<Engine> engine;

    BusyFrame() {
        log::setLevel(log::Level::Warn);
        // The process id keeps the folders of two runs at the same time apart.
        pictures =
            std::filesystem::temp_directory_path() / ("tapstory-bench-draw-" + std::to_string(::getpid()));
        std::filesystem::create_directories(pictures);
        // Both pictures must be on disk before the scene is built, since sprites and particles ask
        // for them by name through the search path set below.
        writePng(Picture::make(64, 64, tile), (pictures / "tile.png").string());
        writePng(Picture::make(32, 32, dot), (pictures / "dot.png").string());
        SdlOptions o;
        o.offscreen = true;
        o.assets = TAPSTORY_ASSETS;
        o.searchPaths = {pictures.string()};
        o.writable = pictures.string();
        engine = makeSdlEngine(o);
        // Without an engine the scene is left unbuilt; the benchmark tests for this before it
        // steps a frame.
        if (!engine) return;

        auto scene = Scene::create();
        scene->addChild(LayerColor::create({40, 50, 80, 255}));
        for (int i = 0; i < 100; ++i) {
            auto s = Sprite::create("tile.png");
            // Ten columns by ten rows: i = 37 is column 7, row 3, at (474, 372).
            s->setPosition(40 + (i % 10) * 62.0f, 60 + (i / 10) * 104.0f);
            // Column 3 of each row is turned, by 15 degrees in the first row up to 150 in the
            // last.
            if (i % 10 == 3) s->setRotation(15.0f * (i / 10 + 1));
            if (i % 7 == 0) s->setOpacity(180);
            scene->addChild(s);
        }
        const std::string text =
            "今天也要加油哦！★第12关 胜利×3 ♪ 经验值+120 命运之日还有7天・战斗"; // 40 letters
        for (int i = 0; i < 20; ++i) {
            auto l = Label::createWithTTF(text, "fonts/rounded-mplus-1c-medium.ttf", 22, Size(600, 0));
            l->enableOutline({0, 0, 0, 255}, 2);
            l->setTextColor({255, 255, 255, 255});
            l->setPosition(320, 80 + i * 52.0f);
            scene->addChild(l);
        }
        const Color4F colors[] = {{1, 0.5f, 0.7f, 1}, {0.4f, 0.8f, 1, 1}, {1, 0.9f, 0.3f, 0.8f}};
        for (int i = 0; i < 3; ++i) {
            auto p =
                ParticleSystem::create(sparks(i == 2 ? BlendMode::Additive : BlendMode::Alpha, colors[i]));
            p->setPosition(140 + i * 180.0f, 500 + i * 150.0f);
            scene->addChild(p);
        }
        engine->director().runWithScene(scene);
        // 90 frames are 1.5 seconds at 60 a second, longer than a particle's life.
        for (int i = 0; i < 90; ++i)
            engine->director().stepFrame(); // particles at their full count
        if (const char* keep = std::getenv("TAPSTORY_KEEP_PNG"))
            savePng(std::string(keep) + "/bench_draw.png");
    }
    ~BusyFrame() {
        // The engine goes first, while its writable folder still exists. The error code keeps a
        // failed removal from throwing out of the destructor.
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(pictures, ec);
    }
};

BusyFrame& busyFrame() {
    // Built on the first call and kept until the program ends, so the repetitions share one scene
    // and its set-up runs once, ahead of the timed loop.
    static BusyFrame frame;
    return frame;
}

// One whole frame (update and draw), the way the game steps it.
void BM_BusyFrameOffscreen(benchmark::State& state) {
    BusyFrame& f = busyFrame();
    if (!f.engine) {
        state.SkipWithError("no offscreen engine");
        return;
    }
    for (auto _ : state)
        f.engine->director().stepFrame();
}
BENCHMARK(BM_BusyFrameOffscreen)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace
