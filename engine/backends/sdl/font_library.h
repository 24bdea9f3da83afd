#pragma once
// Real text metrics and glyph pictures from SDL_ttf. Metrics come from the font at the design
// size, so layout never depends on the window; pictures are rasterised at the output scale so
// that text stays sharp, and cached per (font, size, outline) in the glyph atlas. Glyph pictures
// are white with alpha: the vertex colour tints them.
#include "backends/sdl/glyph_atlas.h"
#include "engine/platform.h"
#include "engine/sdl.h"

#include <SDL_ttf.h>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>

namespace eng::sdl {

class FontLibrary {
public:
    // Turns a font's asset path into a file on disk (empty when it is missing).
    using Resolve = std::function<std::string(const std::string& assetPath)>;
    // `keepPixels`: the glyph pages keep copies of their pixels (offscreen; see GlyphAtlas).
    FontLibrary(SDL_Renderer* renderer, Resolve resolve, bool keepPixels = true);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    float advance(const FontSpec& f, char32_t cp);
    FontMetrics metrics(const FontSpec& f);
    // `pixelsPerUnit`: output pixels per design unit, the scale glyphs are drawn at.
    Glyph glyph(const FontSpec& f, char32_t cp, float pixelsPerUnit);
    // Whether the face that draws `fontFile` has a glyph of its own for `cp` (true when no face
    // opens at all: there is nothing to ask).
    bool hasGlyph(const std::string& fontFile, char32_t cp);
    void setResolve(Resolve r) { resolve_ = std::move(r); }
    // Opens every face afresh from its file on next use (a page that has put fuller faces in
    // place). Glyphs handed out before stay valid: the atlas keeps its pages.
    void reopen();
    const GlyphAtlas& atlas() const { return atlas_; }

private:
    struct Face;
    // A font object shared by every size of one face, with the size and outline it is set to.
    struct Shared {
        TTF_Font* font;
        int px, outline;
    };
    // One use of a shared font: the size and outline it must be set to.
    struct SizedFont {
        Shared* shared = nullptr;
        int px = 0, outline = 0;
    };
    Face& face(const FontSpec& f);
    SizedFont open(const FontFace& where, int pixelSize, int outline);
    // The shared font, set to the size and outline of `sized`; null when it did not open.
    TTF_Font* use(const SizedFont& sized);
    void prepareRaster(Face& face, const FontSpec& f, float pixelsPerUnit);
    Glyph rasterise(Face& face, char32_t cp);
    // A default-ignorable letter that the face has no glyph for: drawn as nothing, taking no room.
    bool drawnAsNothing(Face& face, char32_t cp);

    Resolve resolve_;
    bool ttf_ = false;
    GlyphAtlas atlas_;
    std::map<std::tuple<std::string, float, float>, std::unique_ptr<Face>> faces_;
    std::map<std::tuple<std::string, int, bool>, Shared> fonts_; // file, index, outlined
    FontSpec lastSpec_;
    Face* lastFace_ = nullptr;
};

} // namespace eng::sdl
