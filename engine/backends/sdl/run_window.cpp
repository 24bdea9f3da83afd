// The window loop: fixed 1/60 s game frames against real time, input, presenting, life cycle.
#include "backends/sdl/frame_stats.h"
#include "backends/sdl/life_cycle.h"
#include "backends/sdl/sdl_platform.h"
#include "engine/log.h"
#include "engine/sdl.h"

#include <algorithm>
#include <fmt/format.h>

namespace eng {

namespace {

double seconds() {
    return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
}

} // namespace

int runWindow(Engine& engine, const RunOptions& options) {
    auto* platform = dynamic_cast<sdl::SdlPlatform*>(&engine.platform());
    if (!platform) {
        log::error("runWindow needs the SDL backend");
        return 1;
    }
    Director& director = engine.director();
    sdl::SdlRenderer& renderer = platform->sdlRenderer();
    sdl::FrameStats stats;
    sdl::LifeCycle life(engine);
    auto step = [&] {
        renderer.takeDrawSeconds();
        renderer.takePresentSeconds();
        double t0 = seconds();
        director.stepFrame();
        // The wait for the display's refresh is neither update nor draw.
        double total = seconds() - t0, draw = renderer.takeDrawSeconds(),
               wait = renderer.takePresentSeconds();
        stats.add(std::max(0.0, total - draw - wait), draw);
    };

    if (platform->offscreen()) {
        // No window and no real time: as many frames as asked, as fast as they come.
        for (uint64_t i = 0; i < options.maxFrames; ++i)
            step();
    } else {
        const double frame = Director::kFrameSeconds;
        double last = seconds(), owed = 0;
        std::vector<InputEvent> events;
        bool running = true;
        while (running) {
            events.clear();
            platform->pollInput(events);
            for (const InputEvent& e : events) {
                if (!running) break; // closed: what came after the close is not heard
                if (options.onInput) options.onInput(e);
                switch (e.type) {
                case InputEvent::Type::Quit:
                    life.toBackground();
                    running = false;
                    break;
                case InputEvent::Type::Background:
                    life.toBackground();
                    break;
                case InputEvent::Type::Foreground:
                    life.toForeground();
                    break;
                default:
                    director.queueInput(e);
                    break;
                }
            }
            if (!running) break;
            if (life.inBackground() || !director.isAnimating()) {
                SDL_WaitEventTimeout(nullptr, 100); // nothing to draw: sleep until something happens
                last = seconds();
                owed = 0;
                continue;
            }
            double now = seconds();
            // Catch up at most a few frames after a stall, then let real time go.
            owed = std::min(owed + (now - last), 4 * frame);
            last = now;
            bool stepped = false;
            while (owed >= frame) {
                owed -= frame;
                step();
                stepped = true;
                if (options.maxFrames && stats.frames() >= options.maxFrames) running = false;
            }
            if (stepped)
                platform->present(); // waits for the display's refresh with vsync
            else
                SDL_Delay(1);
        }
    }
    if (options.stats) fmt::print("{}\n", stats.report());
    return 0;
}

} // namespace eng
