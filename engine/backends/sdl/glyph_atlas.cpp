// Shelf packing of glyphs into 1024 x 1024 pages, one pixel apart so that smooth sampling of a
// glyph never reads its neighbour.
#include "backends/sdl/glyph_atlas.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace eng::sdl {

// The page only borrows `pixels`: the atlas frees that surface, and the page reads it to make
// tinted copies.
GlyphPage::GlyphPage(SDL_Renderer* r, SDL_Texture* t, SDL_Surface* pixels)
    : SdlTexture(t, GlyphAtlas::kPageSize, GlyphAtlas::kPageSize), renderer_(r), pixels_(pixels) {}

GlyphPage::~GlyphPage() {
    for (Tint& t : tints_)
        SDL_DestroyTexture(t.texture);
}

// Only notes the area; tinted() brings a tint up to date when that tint is next asked for, so the
// glyph has to be in the page's pixels by then.
void GlyphPage::added(const SDL_Rect& area) {
    added_.push_back(area);
}

// Keeps each pixel's alpha and replaces its colour: 0x80ffffff tinted (255, 128, 0) becomes
// 0x80ff8000. `row_` is scratch space reused between calls.
void GlyphPage::tint(SDL_Texture* target, const SDL_Rect& area, Color3B rgb) const {
    const uint32_t colour = (uint32_t(rgb.r) << 16) | (uint32_t(rgb.g) << 8) | rgb.b;
    row_.resize(size_t(area.w) * area.h);
    for (int y = 0; y < area.h; ++y) {
        const auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pixels_->pixels) +
                                                            (area.y + y) * pixels_->pitch) +
                          area.x;
        uint32_t* dst = &row_[size_t(y) * area.w];
        for (int x = 0; x < area.w; ++x)
            dst[x] = (src[x] & 0xff000000u) | colour;
    }
    SDL_UpdateTexture(target, &area, row_.data(), area.w * 4);
}

SDL_Texture* GlyphPage::tinted(Color3B rgb) const {
    if (!pixels_) return nullptr;
    Tint* found = nullptr;
    for (Tint& t : tints_)
        if (t.rgb == rgb) found = &t;
    if (!found) {
        if (tints_.size() >= kMaxTints) return nullptr; // a rainbow of colours: modulate instead
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                           width(), height());
        if (!t) return nullptr;
        SDL_ScaleMode scale = SDL_ScaleModeNearest;
        SDL_GetTextureScaleMode(get(), &scale);
        SDL_SetTextureScaleMode(t, scale);
        tint(t, SDL_Rect{0, 0, width(), height()}, rgb);
        // The whole page was just copied, so the glyphs added so far count as synced.
        tints_.push_back({rgb, t, added_.size()});
        found = &tints_.back();
    }
    // Copies only the glyphs added since this tint was last used: with `synced` at 40 and 43 areas
    // noted, three.
    for (; found->synced < added_.size(); ++found->synced)
        tint(found->texture, added_[found->synced], rgb);
    return found->texture;
}

GlyphAtlas::~GlyphAtlas() {
    // Pages do not free their borrowed surfaces, so it happens here; their destructors run later
    // and do not read them.
    for (auto& p : pages_)
        if (p.pixels) SDL_FreeSurface(p.pixels);
    if (glyph_) SDL_FreeSurface(glyph_);
}

bool GlyphAtlas::newPage() {
    Page p;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                       kPageSize, kPageSize);
    if (!t) return false;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // Clear white, band by band (a texture starts undefined).
    constexpr int kBand = 64;
    // Transparent white, not black: smooth sampling at a glyph's edge mixes in the gap's colour,
    // and black would darken it. Sixteen bands of 256 KB fill the page.
    const std::vector<uint32_t> clear(std::size_t(kPageSize) * kBand, 0x00ffffffu);
    for (int y = 0; y < kPageSize; y += kBand) {
        const SDL_Rect band{0, y, kPageSize, kBand};
        SDL_UpdateTexture(t, &band, clear.data(), kPageSize * 4);
    }
    if (keepPixels_) {
        p.pixels = SDL_CreateRGBSurfaceWithFormat(0, kPageSize, kPageSize, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!p.pixels) {
            // No GlyphPage holds the texture yet, so it is destroyed by hand.
            SDL_DestroyTexture(t);
            return false;
        }
        SDL_FillRect(p.pixels, nullptr, SDL_MapRGBA(p.pixels->format, 255, 255, 255, 0));
    }
    p.texture = std::make_shared<GlyphPage>(renderer_, t, p.pixels);
    pages_.push_back(std::move(p));
    return true;
}

GlyphAtlas::Slot GlyphAtlas::add(SDL_Surface* src, const SDL_Rect& area) {
    // One pixel stays free on either side, so the limit is 1022: 1 + 1022 + 1 = 1024.
    if (area.w <= 0 || area.h <= 0 || area.w > kPageSize - 2 || area.h > kPageSize - 2) return {};
    if (pages_.empty() && !newPage()) return {};
    Page* p = &pages_.back();
    // A glyph 30 wide at x = 1000 would need 1031 pixels, so it starts a shelf below the tallest
    // glyph of this one.
    if (p->x + area.w + 1 > kPageSize) { // next shelf
        p->x = 1;
        p->y += p->rowHeight + 1;
        p->rowHeight = 0;
    }
    if (p->y + area.h + 1 > kPageSize) {
        if (!newPage()) return {};
        // Adding a page may have moved the vector's elements, so the old pointer cannot be used
        // again. The glyph fits at the new page's 1, 1 because of the size check above.
        p = &pages_.back();
    }
    SDL_Rect dst{p->x, p->y, area.w, area.h};
    SDL_Rect from = area;
    // Copies alpha as it is instead of blending it into the target.
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    if (p->pixels) {
        SDL_BlitSurface(src, &from, p->pixels, &dst);
        const auto* row = static_cast<const uint8_t*>(p->pixels->pixels) + dst.y * p->pixels->pitch + dst.x * 4;
        SDL_UpdateTexture(p->texture->get(), &dst, row, p->pixels->pitch);
    } else {
        // Through a surface of the page's format that grows to the largest glyph yet.
        if (!glyph_ || glyph_->w < area.w || glyph_->h < area.h) {
            // Each side grows separately: a 20 x 30 surface asked for 40 x 10 becomes 40 x 30.
            const int w = std::max(area.w, glyph_ ? glyph_->w : 0), h = std::max(area.h, glyph_ ? glyph_->h : 0);
            if (glyph_) SDL_FreeSurface(glyph_);
            glyph_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
            if (!glyph_) return {};
        }
        SDL_Rect at{0, 0, area.w, area.h};
        SDL_BlitSurface(src, &from, glyph_, &at);
        SDL_UpdateTexture(p->texture->get(), &dst, glyph_->pixels, glyph_->pitch);
    }
    p->texture->added(dst);
    p->x += area.w + 1;
    p->rowHeight = std::max(p->rowHeight, area.h);
    const float k = 1.0f / kPageSize;
    // Texture coordinates are fractions of the page: x = 512 gives 0.5.
    return {p->texture.get(), Rect(dst.x * k, dst.y * k, dst.w * k, dst.h * k)};
}

} // namespace eng::sdl
