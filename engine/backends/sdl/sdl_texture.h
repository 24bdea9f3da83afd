#pragma once
// A picture held by the SDL renderer. It must not outlive the renderer that made it (the
// platform owns the renderer and outlives every node and the texture cache).
#include "engine/platform.h"

#include <SDL.h>

namespace eng::sdl {

class SdlTexture : public Texture {
public:
    SdlTexture(SDL_Texture* t, int w, int h) : texture_(t), w_(w), h_(h) {}
    ~SdlTexture() override { SDL_DestroyTexture(texture_); }
    SdlTexture(const SdlTexture&) = delete;
    SdlTexture& operator=(const SdlTexture&) = delete;
    int width() const override { return w_; }
    int height() const override { return h_; }
    SDL_Texture* get() const { return texture_; }
    // The same picture already tinted with `rgb` (for white pictures such as glyphs), so that
    // SDL copies it without modulating every pixel; null when there is none.
    virtual SDL_Texture* tinted(Color3B rgb) const {
        (void)rgb;
        return nullptr;
    }

private:
    SDL_Texture* texture_;
    int w_, h_;
};

// Decodes PNG or JPEG bytes into a texture of `renderer`; null when they do not decode.
Ptr<Texture> decodeTexture(SDL_Renderer* renderer, const std::vector<uint8_t>& bytes, bool smooth);

} // namespace eng::sdl
