#pragma once
// Glyph pictures packed into a few large textures, so that a label draws in one run of
// triangles. Pages are never freed while the platform lives: glyphs handed out stay valid.
#include "backends/sdl/sdl_texture.h"

#include <SDL.h>
#include <memory>
#include <vector>

namespace eng::sdl {

// A page of glyphs: white with alpha, plus (offscreen, where a copy of its pixels is kept)
// tinted copies made on demand: text is drawn in few colours, and SDL's software blitter is far
// slower when it modulates colour.
class GlyphPage : public SdlTexture {
public:
    // `pixels`: the page's copy of its pixels, or null (no tinted copies then).
    GlyphPage(SDL_Renderer* r, SDL_Texture* t, SDL_Surface* pixels);
    ~GlyphPage() override;
    SDL_Texture* tinted(Color3B rgb) const override;
    // A glyph was copied into `area` of the pixels.
    void added(const SDL_Rect& area);

private:
    struct Tint {
        Color3B rgb;
        SDL_Texture* texture = nullptr;
        std::size_t synced = 0; // glyphs of `added_` already tinted
    };
    static constexpr std::size_t kMaxTints = 8;
    void tint(SDL_Texture* target, const SDL_Rect& area, Color3B rgb) const;
    SDL_Renderer* renderer_;
    SDL_Surface* pixels_;
    std::vector<SDL_Rect> added_;
    mutable std::vector<Tint> tints_;
    mutable std::vector<uint32_t> row_;
};

class GlyphAtlas {
public:
    static constexpr int kPageSize = 1024;
    // `keepPixels`: each page keeps a copy of its pixels in memory, for tinted copies (offscreen);
    // a window's pages live in their textures alone (4 MB a page less).
    GlyphAtlas(SDL_Renderer* r, bool keepPixels) : renderer_(r), keepPixels_(keepPixels) {}
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    struct Slot {
        const Texture* texture = nullptr;
        Rect uv;
    };
    // Copies `area` of `src` (32-bit ARGB, white with alpha) into a page; an empty slot when it
    // is larger than a page or the page cannot be made.
    Slot add(SDL_Surface* src, const SDL_Rect& area);
    std::size_t pageCount() const { return pages_.size(); }

private:
    struct Page {
        SDL_Surface* pixels = nullptr; // null unless keepPixels
        std::shared_ptr<GlyphPage> texture;
        int x = 1, y = 1, rowHeight = 0;
    };
    bool newPage();
    SDL_Renderer* renderer_;
    bool keepPixels_;
    std::vector<Page> pages_;
    SDL_Surface* glyph_ = nullptr; // without page copies: one glyph on its way to the page
};

} // namespace eng::sdl
