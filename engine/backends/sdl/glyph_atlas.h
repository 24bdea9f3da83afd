#pragma once
// Glyph pictures packed into a few large textures, so that a label draws in one run of
// triangles. Pages are never freed while the platform lives: glyphs handed out stay valid.
#include "backends/sdl/sdl_texture.h"

#include <SDL.h>
#include <memory>
#include <vector>

namespace eng::sdl {

class GlyphAtlas {
public:
    static constexpr int kPageSize = 1024;
    explicit GlyphAtlas(SDL_Renderer* r) : renderer_(r) {}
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
        SDL_Surface* pixels = nullptr;
        std::shared_ptr<SdlTexture> texture;
        int x = 1, y = 1, rowHeight = 0;
    };
    bool newPage();
    SDL_Renderer* renderer_;
    std::vector<Page> pages_;
};

} // namespace eng::sdl
