// Pictures from bytes: decoded by SDL_image, kept in the renderer's native 32-bit format.
#include "backends/sdl/sdl_texture.h"

#include <SDL_image.h>
#include <algorithm>

namespace eng::sdl {

namespace {

// Whether every pixel is fully opaque, and the box of the pixels that are not fully clear
// (grown by one pixel, for smooth sampling across its edge).
bool scanPixels(const SDL_Surface* argb, SDL_Rect& ink) {
    bool opaque = true;
    int x0 = argb->w, x1 = -1, y0 = argb->h, y1 = -1;
    for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            const Uint32 a = row[x] >> 24;
            if (a != 0xff) opaque = false;
            if (a == 0) continue;
            x0 = std::min(x0, x), x1 = std::max(x1, x);
            y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) {
        ink = {0, 0, 0, 0};
    } else {
        x0 = std::max(0, x0 - 1), y0 = std::max(0, y0 - 1);
        x1 = std::min(argb->w - 1, x1 + 1), y1 = std::min(argb->h - 1, y1 + 1);
        ink = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }
    return opaque;
}

} // namespace

Ptr<Texture> decodeTexture(SDL_Renderer* renderer, const std::vector<uint8_t>& bytes, bool smooth, bool keepPixels) {
    if (bytes.empty()) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return nullptr;
    SDL_Surface* decoded = IMG_Load_RW(rw, 1);
    if (!decoded) return nullptr;
    // One pixel format for every picture keeps the software blitters on their fast paths.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(decoded);
    if (!argb) return nullptr;
    SDL_Rect ink;
    const bool opaque = scanPixels(argb, ink);
    // Offscreen, an opaque picture is kept in the frame's own format: SDL copies it row by row.
    SDL_Surface* xrgb = opaque && keepPixels ? SDL_ConvertSurfaceFormat(argb, SDL_PIXELFORMAT_RGB888, 0) : nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, xrgb ? xrgb : argb);
    if (xrgb) SDL_FreeSurface(xrgb);
    if (!t) {
        SDL_FreeSurface(argb);
        return nullptr;
    }
    const int w = argb->w, h = argb->h;
    if (!keepPixels) {
        SDL_FreeSurface(argb);
        argb = nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    auto texture = std::make_shared<SdlTexture>(t, w, h, opaque, argb);
    texture->setInk(ink);
    return texture;
}

} // namespace eng::sdl
