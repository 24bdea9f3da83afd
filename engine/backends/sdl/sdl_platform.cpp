// Window and offscreen surfaces, and the platform calls that go straight to SDL.
#include "backends/sdl/sdl_platform.h"
#include "backends/sdl/window_state.h"

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"

#include <SDL_image.h>
#include <algorithm>
#include <cmath>

namespace eng::sdl {

namespace {

// Builds and owns the SDL objects behind the engine's platform interface: a window with its
// renderer, or a software renderer on a plain surface. Creation fills the object step by step and
// returns null on failure, leaving the destructor to release what was made so far. Afterwards a
// null window marks offscreen mode, in which the window-only calls return early. Glyph sizes and
// input geometry both depend on the renderer's letterbox, so it is computed at creation and
// refreshed at each input poll before events are translated.
constexpr int kDesignW = 640, kDesignH = 1136;

// The caller may pass no error to fill. The message is logged first, because the move then empties
// it.
void fail(SdlError* error, int status, std::string message) {
    log::error("{}", message);
    if (error) *error = SdlError{status, std::move(message)};
}

std::string noDisplayMessage(const std::string& why) {
    return fmt::format(
        "no display to open a window on ({}). Run the game with --headless, or give it a virtual "
        "display: xvfb-run -a <the same command>",
        why);
}

// The first window fills the display's usable height (less its title bar) at the design's aspect.
void firstWindowSize(int& w, int& h) {
    SDL_Rect usable{0, 0, kDesignW, kDesignH};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    h = std::max(284, usable.h - 40);
    // With 1040 usable units of height, h is 1000 and w is 1000 * 640 / 1136, rounded to 563.
    w = std::max(160, int(std::lround(h * double(kDesignW) / kDesignH)));
    // On a narrow display the width decides instead: 563 does not fit in 400, so w becomes 400 and
    // h becomes 710.
    if (w > usable.w && usable.w > 0) {
        w = usable.w;
        h = int(std::lround(w * double(kDesignH) / kDesignW));
    }
}

} // namespace

std::unique_ptr<SdlPlatform> SdlPlatform::create(const SdlOptions& o, SdlError* error) {
    // The constructor is private, so make_unique cannot reach it. Early returns below destroy this
    // half-built object, and its destructor cleans up.
    std::unique_ptr<SdlPlatform> p(new SdlPlatform());
    if (o.offscreen) {
        // A software renderer on a plain surface: no video driver, no display, no X server.
        int w = o.width > 0 ? o.width : kDesignW, h = o.height > 0 ? o.height : kDesignH;
        // Opaque pixels: SDL's blitters skip the target's alpha, which a frame has no use for.
        p->surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
        // A failed surface leaves sdl_ null too, so the one test below covers both failures.
        if (p->surface_) p->sdl_ = SDL_CreateSoftwareRenderer(p->surface_);
        if (!p->sdl_) {
            fail(error, 1, fmt::format("offscreen: cannot make a {} x {} surface: {}", w, h, SDL_GetError()));
            return nullptr;
        }
    } else {
        // Hints go in before anything that reads them: SDL takes the scale quality when a texture
        // is created, so a later call would miss existing textures.
        SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            fail(error, kNoDisplayStatus, noDisplayMessage(SDL_GetError()));
            return nullptr;
        }
        // Set only once the start succeeded, so that the destructor quits the subsystems exactly
        // when they were started, also on the failures below.
        p->videoStarted_ = true;
        // Without a display SDL falls back to drivers that show nothing; only take one when asked.
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        // The dummy driver passes when SDL_VIDEODRIVER names it, in either case of letters. With
        // the variable unset, the same driver counts as having no display.
        if ((driver == "offscreen" || driver == "dummy") &&
            !(asked && SDL_strcasecmp(asked, driver.c_str()) == 0)) {
            fail(error, kNoDisplayStatus, noDisplayMessage("no X11 or Wayland display"));
            return nullptr;
        }
        int w = o.width, h = o.height;
        // One missing dimension replaces both, which keeps the design's aspect; the offscreen
        // branch fills in each on its own.
        if (w <= 0 || h <= 0) firstWindowSize(w, h);
        p->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!p->window_) {
            fail(error, kNoDisplayStatus, fmt::format("cannot open a window: {}", SDL_GetError()));
            return nullptr;
        }
        SDL_SetWindowMinimumSize(p->window_, 160, 284);
        Uint32 flags = SDL_RENDERER_ACCELERATED | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        p->sdl_ = SDL_CreateRenderer(p->window_, -1, flags);
        // The software fallback is requested without vsync, so the log line below asks the
        // renderer what it really got.
        if (!p->sdl_) p->sdl_ = SDL_CreateRenderer(p->window_, -1, SDL_RENDERER_SOFTWARE);
        if (!p->sdl_) {
            fail(error, 1, fmt::format("cannot make a renderer for the window: {}", SDL_GetError()));
            return nullptr;
        }
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(p->sdl_, &info);
        log::info("window {} x {}, renderer {}{}", w, h, info.name,
                  (info.flags & SDL_RENDERER_PRESENTVSYNC) ? " with vsync" : "");
        // Text input stays off until an edit box opens.
        SDL_StopTextInput();
        // Stored before the fullscreen switch, since setFullscreen writes its result to this file.
        p->stateFile_ = o.windowStateFile;
        if (readWindowState(p->stateFile_).fullscreen) p->setFullscreen(true);
    }
    p->renderer_ = std::make_unique<SdlRenderer>(p->sdl_, p->window_ != nullptr, p->surface_, o.keepFrame);
    p->renderer_->updateLetterbox();
    p->fonts_ = std::make_unique<FontLibrary>(p->sdl_, nullptr, p->window_ == nullptr);
    p->textInputHook_ = o.textInput;
    p->glyphListPath_ = o.glyphList;
    return p;
}

SdlPlatform::~SdlPlatform() {
    if (textInput_) SDL_StopTextInput();
    fonts_.reset(); // its atlas textures belong to the renderer
    renderer_.reset();
    // The renderer goes before the surface or window it draws to. Null checks let this run on an
    // object that create gave up on.
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Ptr<Texture> SdlPlatform::loadTexture(const std::string& assetPath, const std::vector<uint8_t>& bytes) {
    // Offscreen pictures are drawn 1:1 and stay exact; a window scales them smoothly. Offscreen,
    // the renderer draws stretched and turned pictures itself, from their pixels.
    Ptr<Texture> t = decodeTexture(sdl_, bytes, !offscreen(), offscreen());
    if (t) t->setPath(assetPath);
    return t;
}

Glyph SdlPlatform::glyph(const FontSpec& f, char32_t cp) {
    return fonts_->glyph(f, cp, renderer_->letterbox().scale);
}

bool SdlPlatform::hasGlyph(const std::string& fontFile, char32_t cp) {
    if (!glyphListPath_.empty() && !glyphList_) {
        // Engaged before reading, so the file is tried once: if it cannot be read, the empty list
        // stays and later questions skip this block.
        glyphList_.emplace();
        Engine* e = Engine::current();
        if (auto text = e && e->hasFiles() ? e->files().readText(glyphListPath_) : std::nullopt) {
            int bad = 0;
            glyphList_ = GlyphList::parse(*text, &bad);
            if (bad > 0)
                log::warn("text: {} line(s) of {} do not read; those faces answer for themselves", bad,
                          glyphListPath_);
        }
    }
    // A definite no from the list is returned as an answer. Only an empty result, when the list
    // cannot tell, goes on to the font itself.
    if (glyphList_)
        if (auto has = glyphList_->has(fontFile, cp)) return *has;
    return fonts_->hasGlyph(fontFile, cp);
}

InputGeometry SdlPlatform::geometry() const {
    InputGeometry g;
    g.box = renderer_->letterbox();
    // Output pixels and window units are asked for separately, and their ratio scales the mouse.
    // Offscreen the two are set equal, so the ratio is 1.
    SDL_GetRendererOutputSize(sdl_, &g.pixelWidth, &g.pixelHeight);
    if (window_)
        SDL_GetWindowSize(window_, &g.windowWidth, &g.windowHeight);
    else
        g.windowWidth = g.pixelWidth, g.windowHeight = g.pixelHeight;
    return g;
}

// F11, or Alt with Enter: the desktop's usual keys for fullscreen.
static bool isFullscreenKey(const SDL_Event& e) {
    // Repeats are left out, or holding the key would flip the window back and forth.
    if (e.type != SDL_KEYDOWN || e.key.repeat) return false;
    const SDL_Keycode k = e.key.keysym.sym;
    return k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT));
}

void SdlPlatform::pollInput(std::vector<InputEvent>& out) {
    if (!window_) return;
    renderer_->updateLetterbox(); // the window may have been resized since the last frame
    InputGeometry g = geometry();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (isFullscreenKey(e)) {
            setFullscreen(!isFullscreen());
            renderer_->updateLetterbox();
            g = geometry(); // what follows in the queue lands on the new size
            // The key is used up here, so Alt with Enter does not also reach the game as Enter.
            continue;
        }
        input_.translate(e, g, out);
    }
}

bool SdlPlatform::setIcon(const std::vector<uint8_t>& png) {
    if (!window_) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
    // The 1 makes SDL_image close the stream, whether or not the picture decodes.
    SDL_Surface* icon = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!icon) return false;
    SDL_SetWindowIcon(window_, icon);
    // SDL keeps its own copy of the icon, so the surface can go at once.
    SDL_FreeSurface(icon);
    return true;
}

bool SdlPlatform::isFullscreen() const {
    return window_ && (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void SdlPlatform::setFullscreen(bool on) {
    if (!window_) return;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log::warn("cannot switch fullscreen {}: {}", on ? "on" : "off", SDL_GetError());
        return;
    }
    log::debug("fullscreen {}", on ? "on" : "off");
    // Reached only after a successful switch, so a refused one leaves the saved state as it was.
    if (!stateFile_.empty()) writeWindowState(stateFile_, WindowState{on});
}

void SdlPlatform::setTextInput(bool on, Rect area) {
    if (!window_) return;
    if (textInputHook_) {
        textInputHook_(on, area);
    } else if (on) {
        // Where the IME shows its candidates: the box, in window units.
        InputGeometry g = geometry();
        // Design y grows upwards and pixel y downwards, so the area's maxY gives the top edge and
        // its minY the bottom.
        Vec2 a = g.box.toPixels({area.minX(), area.maxY()}), b = g.box.toPixels({area.maxX(), area.minY()});
        float kx = g.pixelWidth > 0 ? float(g.windowWidth) / g.pixelWidth : 1;
        float ky = g.pixelHeight > 0 ? float(g.windowHeight) / g.pixelHeight : 1;
        // With 1280 pixels on 640 window units kx is 0.5, so a box from pixel 200 to 600 gets x =
        // 100 and a width of 200.
        SDL_Rect r{int(a.x * kx), int(a.y * ky), int((b.x - a.x) * kx), int((b.y - a.y) * ky)};
        SDL_SetTextInputRect(&r);
        // When input is already on, only the rectangle moves; SDL is not started twice.
        if (!textInput_) SDL_StartTextInput();
    } else if (textInput_) {
        SDL_StopTextInput();
    }
    textInput_ = on;
}

void SdlPlatform::present() {
    renderer_->present();
}

std::optional<Picture> SdlPlatform::capture() {
    return renderer_->capture();
}

} // namespace eng::sdl
