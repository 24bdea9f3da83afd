// Shelf packing of glyphs into 1024 x 1024 pages, one pixel apart so that smooth sampling of a
// glyph never reads its neighbour.
#include "backends/sdl/glyph_atlas.h"

#include <algorithm>

namespace eng::sdl {

GlyphAtlas::~GlyphAtlas() {
    for (auto& p : pages_) SDL_FreeSurface(p.pixels);
}

bool GlyphAtlas::newPage() {
    Page p;
    p.pixels = SDL_CreateRGBSurfaceWithFormat(0, kPageSize, kPageSize, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!p.pixels) return false;
    SDL_FillRect(p.pixels, nullptr, SDL_MapRGBA(p.pixels->format, 255, 255, 255, 0));
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kPageSize,
                                       kPageSize);
    if (!t) {
        SDL_FreeSurface(p.pixels);
        return false;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_UpdateTexture(t, nullptr, p.pixels->pixels, p.pixels->pitch);
    p.texture = std::make_shared<SdlTexture>(t, kPageSize, kPageSize);
    pages_.push_back(std::move(p));
    return true;
}

GlyphAtlas::Slot GlyphAtlas::add(SDL_Surface* src, const SDL_Rect& area) {
    if (area.w <= 0 || area.h <= 0 || area.w > kPageSize - 2 || area.h > kPageSize - 2) return {};
    if (pages_.empty() && !newPage()) return {};
    Page* p = &pages_.back();
    if (p->x + area.w + 1 > kPageSize) {  // next shelf
        p->x = 1;
        p->y += p->rowHeight + 1;
        p->rowHeight = 0;
    }
    if (p->y + area.h + 1 > kPageSize) {
        if (!newPage()) return {};
        p = &pages_.back();
    }
    SDL_Rect dst{p->x, p->y, area.w, area.h};
    SDL_Rect from = area;
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(src, &from, p->pixels, &dst);
    const auto* row = static_cast<const uint8_t*>(p->pixels->pixels) + dst.y * p->pixels->pitch + dst.x * 4;
    SDL_UpdateTexture(p->texture->get(), &dst, row, p->pixels->pitch);
    p->x += area.w + 1;
    p->rowHeight = std::max(p->rowHeight, area.h);
    const float k = 1.0f / kPageSize;
    return {p->texture.get(), Rect(dst.x * k, dst.y * k, dst.w * k, dst.h * k)};
}

} // namespace eng::sdl
