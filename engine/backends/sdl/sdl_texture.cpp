// Pictures from bytes: decoded by SDL_image, kept in the renderer's native 32-bit format.
#include "backends/sdl/sdl_texture.h"

#include <SDL_image.h>

namespace eng::sdl {

Ptr<Texture> decodeTexture(SDL_Renderer* renderer, const std::vector<uint8_t>& bytes, bool smooth) {
    if (bytes.empty()) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return nullptr;
    SDL_Surface* decoded = IMG_Load_RW(rw, 1);
    if (!decoded) return nullptr;
    // One pixel format for every picture keeps the software blitters on their fast paths.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(decoded);
    if (!argb) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, argb);
    int w = argb->w, h = argb->h;
    SDL_FreeSurface(argb);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return std::make_shared<SdlTexture>(t, w, h);
}

} // namespace eng::sdl
