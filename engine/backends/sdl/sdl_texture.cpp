// Pictures from bytes: decoded by SDL_image, kept in the renderer's native 32-bit format.
#include "backends/sdl/sdl_texture.h"

#include <SDL_image.h>
#include <algorithm>
#include <cstdint>

namespace eng::sdl {

namespace {

constexpr int kMostClipped = SdlTexture::kMostClipped;

// Cuts the triangle in `v[0..2]` to the texture coordinates 0 to 1 on both axes; `v` then holds
// the fan of what is left (first vertex shared), positions and colours interpolated. Returns the
// number of vertices, 0 when nothing is left.
int clipToUnitSquare(SDL_Vertex* v) {
    SDL_Vertex in[kMostClipped + 1], out[kMostClipped + 1];
    std::copy(v, v + 3, in);
    int n = 3;
    auto lerp = [](const SDL_Vertex& a, const SDL_Vertex& b, float t) {
        auto mix = [t](float x, float y) { return x + (y - x) * t; };
        auto mixByte = [&](Uint8 x, Uint8 y) { return static_cast<Uint8>(std::lround(mix(float(x), float(y)))); };
        return SDL_Vertex{{mix(a.position.x, b.position.x), mix(a.position.y, b.position.y)},
                          {mixByte(a.color.r, b.color.r), mixByte(a.color.g, b.color.g), mixByte(a.color.b, b.color.b),
                           mixByte(a.color.a, b.color.a)},
                          {mix(a.tex_coord.x, b.tex_coord.x), mix(a.tex_coord.y, b.tex_coord.y)}};
    };
    // Inside where the distance is at least 0: u, 1 - u, v, 1 - v.
    const auto distance = [](const SDL_Vertex& p, int side) {
        const float c = side < 2 ? p.tex_coord.x : p.tex_coord.y;
        return side % 2 == 0 ? c : 1 - c;
    };
    for (int side = 0; side < 4 && n > 0; ++side) {
        int m = 0;
        for (int k = 0; k < n; ++k) {
            const SDL_Vertex &p = in[k], &q = in[(k + 1) % n];
            const float dp = distance(p, side), dq = distance(q, side);
            if (dp >= 0) out[m++] = p;
            if ((dp >= 0) != (dq >= 0) && m <= kMostClipped) out[m++] = lerp(p, q, dp / (dp - dq));
        }
        n = std::min(m, kMostClipped);
        std::copy(out, out + n, in);
    }
    std::copy(in, in + n, v);
    return n;
}

// Whether every pixel is fully opaque, and the box of the pixels that are not fully clear
// (grown by one pixel, for smooth sampling across its edge). A row is read whole only to tell
// whether it has ink at all; then only as far as it can widen the box found so far.
bool scanPixels(const SDL_Surface* argb, SDL_Rect& ink) {
    const int w = argb->w, h = argb->h;
    Uint32 every = 0xffffffffu;
    int x0 = w, x1 = -1, y0 = h, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const auto* p = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
        Uint32 any = 0;
        for (int x = 0; x < w; ++x) {
            every &= p[x];
            any |= p[x];
        }
        if ((any >> 24) == 0) continue; // a clear row
        int left = 0, right = w - 1;
        while (left < x0 && (p[left] >> 24) == 0)
            ++left;
        while (right > x1 && (p[right] >> 24) == 0)
            --right;
        x0 = std::min(x0, left), x1 = std::max(x1, right);
        y0 = std::min(y0, y), y1 = y;
    }
    if (x1 < 0) {
        ink = {0, 0, 0, 0};
    } else {
        x0 = std::max(0, x0 - 1), y0 = std::max(0, y0 - 1);
        x1 = std::min(w - 1, x1 + 1), y1 = std::min(h - 1, y1 + 1);
        ink = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }
    return (every >> 24) == 0xff;
}

void swapRedAndBlue(SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        auto* p = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            p[x] = (p[x] & 0xff00ff00u) | ((p[x] >> 16) & 0xffu) | ((p[x] & 0xffu) << 16);
    }
}

} // namespace

Ptr<Texture> decodeTexture(SDL_Renderer* renderer, const std::vector<uint8_t>& bytes, bool smooth, bool keepPixels) {
    if (bytes.empty()) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return nullptr;
    SDL_Surface* decoded = IMG_Load_RW(rw, 1);
    if (!decoded) return nullptr;
    // One pixel format for every picture keeps the software blitters on their fast paths. A PNG
    // with alpha comes as ABGR: its red and blue are swapped where they lie, which spares a copy
    // of the whole picture (and the fresh memory it takes), and `decoded` keeps owning them.
    SDL_Surface* argb = nullptr;
    SDL_Surface* owner = nullptr;
    if (decoded->format->format == SDL_PIXELFORMAT_ABGR8888 && !SDL_MUSTLOCK(decoded)) {
        swapRedAndBlue(decoded);
        argb = SDL_CreateRGBSurfaceWithFormatFrom(decoded->pixels, decoded->w, decoded->h, 32, decoded->pitch,
                                                  SDL_PIXELFORMAT_ARGB8888);
        owner = decoded;
    } else {
        argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(decoded);
    }
    auto release = [&] {
        if (argb) SDL_FreeSurface(argb);
        if (owner) SDL_FreeSurface(owner);
        argb = owner = nullptr;
    };
    if (!argb) {
        release();
        return nullptr;
    }
    SDL_Rect ink;
    const bool opaque = scanPixels(argb, ink);
    // Offscreen, an opaque picture is kept in the frame's own format: SDL copies it row by row.
    SDL_Surface* xrgb = opaque && keepPixels ? SDL_ConvertSurfaceFormat(argb, SDL_PIXELFORMAT_RGB888, 0) : nullptr;
    // Without a copy of the pixels (a window), a picture that is mostly clear space, such as a
    // face laid over a whole figure, keeps only its ink: a fraction of the memory.
    const int w = argb->w, h = argb->h;
    SDL_Rect held{0, 0, w, h};
    SDL_Surface* inkOnly = nullptr;
    if (!keepPixels && ink.w > 0 && ink.h > 0 && int64_t(ink.w) * ink.h * 10 < int64_t(w) * h * 9) {
        inkOnly = SDL_CreateRGBSurfaceWithFormatFrom(static_cast<Uint8*>(argb->pixels) + ink.y * argb->pitch + ink.x * 4,
                                                     ink.w, ink.h, 32, argb->pitch, SDL_PIXELFORMAT_ARGB8888);
        if (inkOnly) held = ink;
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, xrgb ? xrgb : inkOnly ? inkOnly : argb);
    if (xrgb) SDL_FreeSurface(xrgb);
    if (inkOnly) SDL_FreeSurface(inkOnly);
    if (!t || !keepPixels) release();
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    auto texture = std::make_shared<SdlTexture>(t, w, h, opaque, argb, owner);
    texture->setInk(ink);
    texture->setHeld(held);
    return texture;
}

SDL_Vertex SdlTexture::toHeld(SDL_Vertex q) const {
    if (!heldInPart()) return q;
    const SDL_FPoint uv = stored(q.tex_coord);
    q.tex_coord = {std::clamp(uv.x, 0.0f, 1.0f), std::clamp(uv.y, 0.0f, 1.0f)};
    return q;
}

int SdlTexture::clipToHeld(SDL_Vertex* v) const {
    if (!heldInPart()) return 3;
    for (int k = 0; k < 3; ++k)
        v[k].tex_coord = stored(v[k].tex_coord);
    const int n = clipToUnitSquare(v);
    for (int k = 0; k < n; ++k)
        v[k].tex_coord = {std::clamp(v[k].tex_coord.x, 0.0f, 1.0f), std::clamp(v[k].tex_coord.y, 0.0f, 1.0f)};
    return n;
}

} // namespace eng::sdl
