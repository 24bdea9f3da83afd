// Glyph metrics and pictures through SDL_ttf (see font_library.h).
#include "backends/sdl/font_library.h"

#include "engine/label.h"
#include "engine/log.h"

#include <algorithm>
#include <cmath>

namespace eng::sdl {

struct FontLibrary::Face {
    FontFace where;
    SizedFont metricFont;           // at the design size, rounded
    float metricUnits = 1;          // design units per pixel of metricFont
    FontMetrics metrics;
    std::unordered_map<char32_t, float> advances;
    // Pictures at the current raster scale.
    float pixelsPerUnit = 0; // the scale asked for
    float rasterUnits = 1;   // design units per pixel of the raster fonts
    SizedFont plain;
    SizedFont outlined;
    int outlinePx = 0;
    std::unordered_map<char32_t, Glyph> glyphs;
};

FontLibrary::FontLibrary(SDL_Renderer* renderer, Resolve resolve, bool keepPixels)
    : resolve_(std::move(resolve)), atlas_(renderer, keepPixels) {
    ttf_ = TTF_Init() == 0;
    if (!ttf_) log::error("text: SDL_ttf failed to start: {}", TTF_GetError());
}

FontLibrary::~FontLibrary() {
    faces_.clear();
    for (auto& [key, font] : fonts_)
        TTF_CloseFont(font.font);
    if (ttf_) TTF_Quit();
}

void FontLibrary::reopen() {
    forgetFontFaces();
    faces_.clear();
    for (auto& [key, font] : fonts_)
        TTF_CloseFont(font.font);
    fonts_.clear();
    lastFace_ = nullptr;
    lastSpec_ = {};
}

FontLibrary::SizedFont FontLibrary::open(const FontFace& where, int pixelSize, int outline) {
    if (!ttf_ || where.file.empty()) return {};
    // One font object per file and face (and one more for outlines), set to the size each use
    // asks for: opening the game's CJK face parses it anew, about 1.5 ms each time.
    auto key = std::make_tuple(where.file, where.index, outline > 0);
    auto it = fonts_.find(key);
    if (it == fonts_.end()) {
        TTF_Font* f = TTF_OpenFontIndex(where.file.c_str(), pixelSize, where.index);
        if (!f) {
            log::warn("text: cannot open '{}' (face {}): {}", where.file, where.index, TTF_GetError());
            return {};
        }
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        if (outline > 0) TTF_SetFontOutline(f, outline);
        it = fonts_.emplace(key, Shared{f, pixelSize, outline}).first;
    }
    return {&it->second, pixelSize, outline};
}

TTF_Font* FontLibrary::use(const SizedFont& sized) {
    Shared* s = sized.shared;
    if (!s) return nullptr;
    if (s->px != sized.px) {
        TTF_SetFontSize(s->font, sized.px);
        s->px = sized.px;
    }
    if (s->outline != sized.outline) {
        TTF_SetFontOutline(s->font, sized.outline);
        s->outline = sized.outline;
    }
    return s->font;
}

FontLibrary::Face& FontLibrary::face(const FontSpec& f) {
    if (lastFace_ && f == lastSpec_) return *lastFace_;
    auto key = std::make_tuple(f.file, f.size, f.outline);
    auto it = faces_.find(key);
    if (it == faces_.end()) {
        auto face = std::make_unique<Face>();
        std::string disk = f.file.empty() ? std::string{} : (resolve_ ? resolve_(f.file) : f.file);
        // A missing game font still resolves by its name (the same face from the system).
        face->where = resolveFontFace(disk.empty() ? f.file : disk);
        int px = std::max(1, int(std::lround(f.size)));
        face->metricFont = open(face->where, px, 0);
        face->metricUnits = f.size / float(px);
        if (TTF_Font* metric = use(face->metricFont)) {
            float k = face->metricUnits;
            face->metrics.ascent = TTF_FontAscent(metric) * k;
            face->metrics.descent = -TTF_FontDescent(metric) * k;
            face->metrics.lineHeight = TTF_FontLineSkip(metric) * k;
        } else {
            face->metrics = {f.size * 0.88f, f.size * 0.12f, f.size * 1.25f};
        }
        it = faces_.emplace(key, std::move(face)).first;
    }
    lastSpec_ = f;
    lastFace_ = it->second.get();
    return *lastFace_;
}

bool FontLibrary::drawnAsNothing(Face& face, char32_t cp) {
    if (!isDefaultIgnorable(cp) || !face.metricFont.shared) return false;
    return !TTF_GlyphIsProvided32(face.metricFont.shared->font, cp);
}

float FontLibrary::advance(const FontSpec& f, char32_t cp) {
    Face& fc = face(f);
    if (cp < 0x20) return 0; // line breaks and other control characters take no room
    if (auto it = fc.advances.find(cp); it != fc.advances.end()) return it->second;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
    float a = f.size / 2;
    TTF_Font* metric = use(fc.metricFont);
    if (drawnAsNothing(fc, cp))
        a = 0;
    else if (metric && TTF_GlyphMetrics32(metric, cp, &minx, &maxx, &miny, &maxy, &adv) == 0)
        a = adv * fc.metricUnits;
    fc.advances[cp] = a;
    return a;
}

bool FontLibrary::hasGlyph(const std::string& fontFile, char32_t cp) {
    // Any size will do: every size of a face shares one font object and its character map.
    Face& fc = face(FontSpec{fontFile, 24, 0});
    if (!fc.metricFont.shared) return true;
    return TTF_GlyphIsProvided32(fc.metricFont.shared->font, cp) != 0;
}

FontMetrics FontLibrary::metrics(const FontSpec& f) {
    return face(f).metrics;
}

void FontLibrary::prepareRaster(Face& face, const FontSpec& f, float pixelsPerUnit) {
    // Steps of 1/8 keep a window being resized from re-drawing every glyph on every pixel.
    float scale = std::max(0.125f, std::round(pixelsPerUnit * 8) / 8);
    if (scale == face.pixelsPerUnit) return;
    face.pixelsPerUnit = scale;
    face.glyphs.clear();
    int px = std::max(1, int(std::lround(f.size * scale)));
    face.rasterUnits = f.size / float(px);
    face.plain = open(face.where, px, 0);
    face.outlinePx = f.outline > 0 ? std::max(1, int(std::lround(f.outline * scale))) : 0;
    face.outlined = face.outlinePx > 0 ? open(face.where, px, face.outlinePx) : SizedFont{};
}

Glyph FontLibrary::glyph(const FontSpec& f, char32_t cp, float pixelsPerUnit) {
    Face& fc = face(f);
    if (cp < 0x20 || drawnAsNothing(fc, cp)) return {}; // nor have a picture
    prepareRaster(fc, f, pixelsPerUnit);
    if (auto it = fc.glyphs.find(cp); it != fc.glyphs.end()) return it->second;
    Glyph g = rasterise(fc, cp);
    fc.glyphs[cp] = g;
    return g;
}

namespace {

// The box of the pixels with any alpha; empty when there are none.
SDL_Rect inkBox(SDL_Surface* s) {
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            if ((row[x] >> 24) == 0) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    SDL_UnlockSurface(s);
    if (x1 < 0) return {0, 0, 0, 0};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

} // namespace

Glyph FontLibrary::rasterise(Face& face, char32_t cp) {
    TTF_Font* plain = use(face.plain);
    if (!plain || (face.outlinePx > 0 && !face.outlined.shared)) return {};
    if (!TTF_GlyphIsProvided32(plain, cp)) {
        log::warn("text: {} has no glyph for U+{:04X}", face.where.family, uint32_t(cp));
    }
    int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
    TTF_GlyphMetrics32(plain, cp, &minx, &maxx, &miny, &maxy, &adv);
    const int baseline = TTF_FontAscent(plain) + face.outlinePx;
    TTF_Font* font = face.outlinePx > 0 ? use(face.outlined) : plain;
    SDL_Surface* picture = TTF_RenderGlyph32_Blended(font, cp, SDL_Color{255, 255, 255, 255});
    if (!picture) return {};
    SDL_Surface* argb = picture;
    if (picture->format->format != SDL_PIXELFORMAT_ARGB8888) {
        argb = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(picture);
        if (!argb) return {};
    }
    // Where the pen stands in the picture: SDL_ttf starts it right of any negative bearing, on
    // the baseline at the ascent; an outline of o pixels moves the whole drawing by (o, o).
    const int o = face.outlinePx;
    const int penX = std::max(0, -minx) + o;
    SDL_Rect ink = inkBox(argb);
    Glyph g;
    if (ink.w > 0) {
        GlyphAtlas::Slot slot = atlas_.add(argb, ink);
        const float k = face.rasterUnits;
        g.texture = slot.texture;
        g.uv = slot.uv;
        g.width = ink.w * k;
        g.height = ink.h * k;
        g.bearingX = (ink.x - penX) * k;
        g.bearingY = (baseline - (ink.y + ink.h)) * k;
    }
    SDL_FreeSurface(argb);
    return g;
}

} // namespace eng::sdl
