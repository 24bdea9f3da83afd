#pragma once
// A picture held by the SDL renderer. It must not outlive the renderer that made it (the
// platform owns the renderer and outlives every node and the texture cache).
#include "engine/platform.h"

#include <SDL.h>

namespace eng::sdl {

class SdlTexture : public Texture {
public:
    // `pixels` (ARGB8888, may be null) is a copy of the picture that the texture takes over,
    // with `owner` (may be null), the surface whose memory `pixels` lies in.
    SdlTexture(SDL_Texture* t, int w, int h, bool opaque = false, SDL_Surface* pixels = nullptr,
               SDL_Surface* owner = nullptr)
        : texture_(t), w_(w), h_(h), opaque_(opaque), pixels_(pixels), owner_(owner), ink_{0, 0, w, h} {}
    ~SdlTexture() override {
        SDL_DestroyTexture(texture_);
        if (pixels_) SDL_FreeSurface(pixels_);
        if (owner_) SDL_FreeSurface(owner_);
    }
    SdlTexture(const SdlTexture&) = delete;
    SdlTexture& operator=(const SdlTexture&) = delete;
    int width() const override { return w_; }
    int height() const override { return h_; }
    SDL_Texture* get() const { return texture_; }
    // Every pixel of the picture is fully opaque (drawn at full opacity, it needs no blending).
    bool opaque() const { return opaque_; }
    // The picture's pixels, kept for drawing by our own rasteriser (offscreen); null otherwise.
    const SDL_Surface* pixels() const { return pixels_; }
    // The part of the picture that is not fully clear (the whole picture unless set): drawing
    // only that part draws the same pixels.
    const SDL_Rect& ink() const { return ink_; }
    void setInk(const SDL_Rect& ink) { ink_ = ink; }
    // The part of the picture that the SDL texture holds (all of it unless set): a picture with
    // much clear space around its ink keeps only the ink. Vertices with texture coordinates of
    // the whole picture are turned into the held part's by toHeld() and clipToHeld().
    const SDL_Rect& held() const { return held_; }
    void setHeld(const SDL_Rect& held) { held_ = held; }
    bool heldInPart() const { return held_.w != w_ || held_.h != h_; }
    // The vertex with the held part's texture coordinates, kept inside 0 to 1 (SDL refuses a
    // whole batch for one coordinate outside: a rectangle cut to the ink may come out a rounding
    // error beyond). Unchanged when the texture holds the whole picture.
    SDL_Vertex toHeld(SDL_Vertex q) const;
    // The most vertices a triangle cut to the held part can have.
    static constexpr int kMostClipped = 7;
    // The triangle v[0..2] in the held part's coordinates, cut to that part (what lies beyond it
    // is clear): v then holds the fan of what is left (first vertex shared), positions and colours
    // interpolated. The number of vertices, 0 when nothing is left; 3, v unchanged, when the
    // texture holds the whole picture. v has room for kMostClipped vertices.
    int clipToHeld(SDL_Vertex* v) const;
    // Texture coordinates of the whole picture as the held part's (may fall outside 0 to 1).
    SDL_FPoint stored(SDL_FPoint uv) const {
        return {(uv.x * float(w_) - float(held_.x)) / float(held_.w), (uv.y * float(h_) - float(held_.y)) / float(held_.h)};
    }
    // The same picture already tinted with `rgb` (for white pictures such as glyphs), so that
    // SDL copies it without modulating every pixel; null when there is none.
    virtual SDL_Texture* tinted(Color3B rgb) const {
        (void)rgb;
        return nullptr;
    }

private:
    SDL_Texture* texture_;
    int w_, h_;
    bool opaque_;
    SDL_Surface* pixels_;
    SDL_Surface* owner_;
    SDL_Rect ink_;
    SDL_Rect held_{0, 0, w_, h_};
};

// Decodes PNG or JPEG bytes into a texture of `renderer`; null when they do not decode.
// `keepPixels`: the texture also keeps its pixels (see pixels()).
Ptr<Texture> decodeTexture(SDL_Renderer* renderer, const std::vector<uint8_t>& bytes, bool smooth,
                           bool keepPixels = false);

} // namespace eng::sdl
