// The page's frame loop: the browser calls it once a display refresh (requestAnimationFrame);
// it steps fixed 1/60 s game frames against real time as the window loop does.
#include "backends/sdl/frame_stats.h"
#include "backends/sdl/life_cycle.h"
#include "backends/sdl/sdl_platform.h"
#include "backends/web/page_input.h"
#include "engine/log.h"
#include "engine/web.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <malloc.h>
#include <fmt/format.h>
#include <vector>

namespace eng {

namespace {

constexpr int kMaxCatchUpFrames = 4;
constexpr std::size_t kKeptFrameTimes = 1200; // the last 20 s of frames

struct PageLoop {
    Engine* engine = nullptr;
    sdl::SdlPlatform* platform = nullptr;
    BrowserRunOptions options;
    std::unique_ptr<sdl::LifeCycle> life;
    double last = 0, owed = 0;
    std::vector<InputEvent> events;
    std::vector<double> work; // ms of each refresh that stepped frames, a ring
    std::vector<int> stepped; // the game frames each of them stepped (beside work)
    std::size_t nextWork = 0;
    double firstFrameMs = 0; // performance.now() when the first frame was presented
};

PageLoop* loop = nullptr;

// The page fetches the rest of its assets once the first frame is on screen (web/page.js).
EM_JS(void, pageFirstFrame, (), {
    if (Module.tapstoryFirstFrame) Module.tapstoryFirstFrame();
});

void handle(const InputEvent& e) {
    if (loop->options.onInput) loop->options.onInput(e);
    switch (e.type) {
    case InputEvent::Type::Background:
        loop->life->toBackground();
        break;
    case InputEvent::Type::Foreground:
        loop->life->toForeground();
        break;
    case InputEvent::Type::Quit:
        break; // a page is closed by its browser; pagehide has run the background sequence
    default:
        loop->engine->director().queueInput(e);
        break;
    }
}

void refresh() {
    PageLoop& l = *loop;
    Director& director = l.engine->director();
    l.events.clear();
    // The page's own input first: text typed in the page's field belongs to the open box, which
    // a touch polled in the same refresh may close.
    takePageInput(l.events);
    std::vector<InputEvent> sdlEvents;
    l.platform->pollInput(sdlEvents);
    for (const InputEvent& e : sdlEvents) {
        // The page's visibility says when the game is in the background; the canvas losing focus
        // to the page's own text field does not.
        if (e.type == InputEvent::Type::Background || e.type == InputEvent::Type::Foreground) continue;
        l.events.push_back(e);
    }
    for (const InputEvent& e : l.events) handle(e);

    const double now = emscripten_get_now() / 1000.0;
    const double start = emscripten_get_now();
    int stepped = 0;
    if (l.options.stepFrames) {
        const int64_t frames = l.options.stepFrames();
        if (frames < 0) l.options.stepFrames = nullptr; // real time from the next refresh on
        stepped = int(std::max<int64_t>(frames, 0));
        l.last = now;
        l.owed = 0;
    } else if (l.life->inBackground() || !director.isAnimating()) {
        l.last = now;
        l.owed = 0;
        return;
    } else {
        l.owed = std::min(l.owed + (now - l.last), kMaxCatchUpFrames * Director::kFrameSeconds);
        l.last = now;
        while (l.owed >= Director::kFrameSeconds) {
            l.owed -= Director::kFrameSeconds;
            director.stepFrame();
            ++stepped;
        }
    }
    if (stepped == 0) return;
    l.platform->present();
    const double ms = emscripten_get_now() - start;
    if (l.firstFrameMs == 0) {
        l.firstFrameMs = emscripten_get_now();
        pageFirstFrame();
    }
    if (l.work.size() < kKeptFrameTimes) {
        l.work.push_back(ms);
        l.stepped.push_back(stepped);
    } else {
        l.work[l.nextWork] = ms;
        l.stepped[l.nextWork] = stepped;
    }
    l.nextWork = (l.nextWork + 1) % kKeptFrameTimes;
}

EM_BOOL visibilityChanged(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    pushPageEvent(InputEvent{e->hidden ? InputEvent::Type::Background : InputEvent::Type::Foreground, 0, {}, {},
                             InputEvent::Key::None});
    // Hidden pages get no refreshes: the background sequence (the save) runs now, not later.
    if (e->hidden && loop) refresh();
    return EM_FALSE;
}

} // namespace

void runBrowser(Engine& engine, BrowserRunOptions options) {
    auto* platform = dynamic_cast<sdl::SdlPlatform*>(&engine.platform());
    if (!platform) {
        log::error("runBrowser needs the SDL backend");
        return;
    }
    loop = new PageLoop();
    loop->engine = &engine;
    loop->platform = platform;
    loop->options = std::move(options);
    loop->life = std::make_unique<sdl::LifeCycle>(engine);
    loop->last = emscripten_get_now() / 1000.0;
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, visibilityChanged);
    // 0: on requestAnimationFrame; false: main returns and the runtime stays.
    emscripten_set_main_loop(refresh, 0, false);
}

std::string browserFrameStats() {
    if (!loop || loop->work.empty()) return R"({"frames": 0, "median": 0, "p95": 0, "p99": 0, "firstFrame": 0})";
    return fmt::format(R"({{"frames": {}, "median": {:.3f}, "p95": {:.3f}, "p99": {:.3f}, "firstFrame": {:.1f}}})",
                       loop->work.size(), sdl::FrameStats::quantile(loop->work, 0.5),
                       sdl::FrameStats::quantile(loop->work, 0.95), sdl::FrameStats::quantile(loop->work, 0.99),
                       loop->firstFrameMs);
}

} // namespace eng

extern "C" {

// For the page's tests and measurements.
EMSCRIPTEN_KEEPALIVE const char* tapstory_frame_stats() {
    static std::string answer;
    answer = eng::browserFrameStats();
    return answer.c_str();
}

// The kept refreshes, oldest first, as a JSON array of [ms of work, game frames stepped].
EMSCRIPTEN_KEEPALIVE const char* tapstory_frame_times() {
    static std::string answer;
    answer = "[";
    if (eng::loop) {
        const auto& work = eng::loop->work;
        const std::size_t start = work.size() < eng::kKeptFrameTimes ? 0 : eng::loop->nextWork;
        for (std::size_t i = 0; i < work.size(); ++i) {
            const std::size_t at = (start + i) % work.size();
            answer += fmt::format("{}[{:.3f},{}]", i ? "," : "", work[at], eng::loop->stepped[at]);
        }
    }
    answer += "]";
    return answer.c_str();
}

// The WebAssembly heap: bytes the allocator has from the memory and bytes in use by the game.
EMSCRIPTEN_KEEPALIVE const char* tapstory_heap_stats() {
    static std::string answer;
    const struct mallinfo m = mallinfo();
    answer = fmt::format(R"({{"arena": {}, "inUse": {}}})", m.arena, m.uordblks);
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE void tapstory_frame_stats_reset() {
    if (eng::loop) {
        eng::loop->work.clear();
        eng::loop->stepped.clear();
        eng::loop->nextWork = 0;
    }
}

} // extern "C"
