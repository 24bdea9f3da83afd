// The engine on the SDL backend, and pictures of its frames.
#include "backends/sdl/sdl_audio.h"
#include "backends/sdl/sdl_platform.h"
#include "engine/clock.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/recording.h"
#include "engine/sdl.h"

#include <SDL_image.h>
#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace eng {

namespace {

sdl::SdlPlatform* currentSdl() {
    Engine* e = Engine::current();
    return e ? dynamic_cast<sdl::SdlPlatform*>(&e->platform()) : nullptr;
}

} // namespace

std::unique_ptr<Engine> makeSdlEngine(const SdlOptions& o, SdlError* error) {
#ifdef __GLIBC__
    // Pictures are blocks of megabytes. glibc raises its threshold for giving such blocks their
    // own mapping each time one is freed, after which they come from the heap, whose holes are
    // not given back: the process kept the most it ever held. A fixed threshold returns a
    // picture's memory as soon as the picture goes. From this size up (about a 256 x 256
    // picture) a block gets its own mapping.
    constexpr int kOwnMappingBytes = 256 * 1024;
    mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
#endif
    auto platform = sdl::SdlPlatform::create(o, error);
    if (!platform) return nullptr;
    sdl::SdlPlatform* p = platform.get();
    auto engine = std::make_unique<Engine>(std::move(platform));
    engine->setClock(std::make_unique<SystemClock>());
    std::vector<std::string> paths;
    if (!o.assets.empty()) paths.push_back(o.assets);
    paths.insert(paths.end(), o.searchPaths.begin(), o.searchPaths.end());
    engine->setFiles(makeDiskFiles(paths, o.writable.empty() ? defaultDataFolder(o.name) : o.writable));
    Engine* e = engine.get();
    p->fonts().setResolve([e](const std::string& asset) { return e->files().fullPath(asset); });
    if (!o.icon.empty() && !o.offscreen) {
        auto png = engine->files().read(o.icon);
        if (png && !p->setIcon(*png)) log::warn("the window's icon {} does not decode", o.icon);
    }

    std::unique_ptr<Audio> audio;
    if (o.audio && !o.offscreen) {
        std::string why;
        audio = openSdlAudio(engine->files(), &why);
        if (!audio) log::warn("audio: {}; the game runs silent", why);
    }
    if (!audio) audio = std::make_unique<RecordingAudio>();
    engine->setAudio(std::move(audio));
    return engine;
}

Color4B Picture::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

Picture Picture::make(int w, int h, const std::function<Color4B(int, int)>& colorAt) {
    Picture p{std::max(0, w), std::max(0, h), {}};
    p.rgba.resize(size_t(p.width) * p.height * 4);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const Color4B c = colorAt(x, y);
            uint8_t* px = &p.rgba[(size_t(y) * p.width + x) * 4];
            px[0] = c.r, px[1] = c.g, px[2] = c.b, px[3] = c.a;
        }
    return p;
}

bool isFullscreen() {
    sdl::SdlPlatform* p = currentSdl();
    return p && p->isFullscreen();
}

std::optional<Picture> captureFrame() {
    sdl::SdlPlatform* p = currentSdl();
    if (!p) return std::nullopt;
    return p->capture();
}

std::unique_ptr<Audio> openSdlAudio(Files& files, std::string* why) {
    return sdl::SdlAudio::open(files, why);
}

bool savePng(const std::string& path) {
    auto pic = captureFrame();
    if (!pic) {
        log::warn("no SDL frame to save as '{}'", path);
        return false;
    }
    return writePng(*pic, path);
}

bool writePng(const Picture& pic, const std::string& path) {
    if (pic.width <= 0 || pic.height <= 0 || pic.rgba.size() < size_t(pic.width) * pic.height * 4) {
        log::warn("cannot write '{}': the picture is empty", path);
        return false;
    }
    // SDL only reads the pixels here; the surface borrows them.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pic.rgba.data()), pic.width, pic.height, 32,
                                           pic.width * 4, SDL_PIXELFORMAT_RGBA32);
    bool ok = s && IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) log::warn("cannot write '{}': {}", path, SDL_GetError());
    if (s) SDL_FreeSurface(s);
    return ok;
}

} // namespace eng
