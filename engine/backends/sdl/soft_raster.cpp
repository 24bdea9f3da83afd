// Textured triangles into a 32-bit frame: integer edge functions at pixel centres (1/256 pixel
// precision), spans solved per row, texture coordinates and colours interpolated across them. A
// rectangle's two triangles are drawn as one parallelogram: one span a row instead of two.
#include "backends/sdl/soft_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>

namespace eng::sdl {

struct Point {
    int64_t x, y;
};

// A convex polygon of 3 or 4 corners (a triangle, or a parallelogram made of two of them) whose
// texture coordinates and colours are affine across it: they follow from its first three
// corners.
struct Polygon {
    int n = 3;
    Point p[4];
    SDL_FPoint uv[4];
    SDL_Color c[4];
    const SDL_Surface* picture = nullptr;
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
};

namespace {

constexpr int kSubBits = 8; // positions in 1/256 pixel
constexpr int64_t kOne = int64_t(1) << kSubBits;
constexpr int64_t kHalf = kOne / 2;

Point toFixed(SDL_FPoint p) {
    return {std::llround(double(p.x) * kOne), std::llround(double(p.y) * kOne)};
}

// Twice the signed area of (a, b, p): positive when p lies to the inside of edge a->b of a
// triangle wound as the ones drawn here.
int64_t edge(Point a, Point b, Point p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Of the two triangles sharing an edge, exactly one owns the pixel centres lying on it.
bool ownsEdge(Point a, Point b) {
    const int64_t dy = b.y - a.y, dx = b.x - a.x;
    return dy > 0 || (dy == 0 && dx < 0);
}

int64_t floorDiv(int64_t a, int64_t b) { // b > 0
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Narrows [lo, hi] to the k (pixels from the row's first one) with e0 + k * step + bias > 0.
void limitSpan(int64_t e0, int64_t step, int64_t bias, int64_t& lo, int64_t& hi) {
    const int64_t e = e0 + bias;
    if (step > 0) lo = std::max(lo, floorDiv(-e, step) + 1);
    else if (step < 0) hi = std::min(hi, floorDiv(e - 1, -step));
    else if (e <= 0) hi = lo - 1;
}

bool sameColour(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// The colour and opacity a picture is multiplied by.
struct Tint {
    uint32_t r, g, b, a;
    bool white() const { return r == 255 && g == 255 && b == 255 && a == 255; }
};

// x / 255, truncated, for x up to 255 * 255: exact, without a division.
inline uint32_t div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }
// The same in both 16-bit halves of x (red and blue side by side).
inline uint32_t div255Pair(uint32_t x) { return ((x + 0x00010001u + ((x >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu; }

// One pixel, as SDL's blitters compute it for an ARGB source (modulate, blend or add with the
// source's alpha), red and blue handled side by side in one word.
template <SDL_BlendMode Mode, bool TargetAlpha, bool Modulate>
inline uint32_t blendPixel(uint32_t src, uint32_t dst, Tint m) {
    uint32_t a = src >> 24, rb = src & 0x00ff00ffu, g = (src >> 8) & 0xffu;
    if constexpr (Modulate) {
        a = div255(a * m.a);
        rb = (div255((rb >> 16) * m.r) << 16) | div255((rb & 0xffu) * m.b);
        g = div255(g * m.g);
    }
    if constexpr (Mode == SDL_BLENDMODE_NONE) {
        return (TargetAlpha ? a << 24 : 0u) | rb | (g << 8);
    } else {
        if (a == 0) return dst;
        const uint32_t keepAlpha = TargetAlpha ? dst & 0xff000000u : 0u;
        if constexpr (Mode == SDL_BLENDMODE_BLEND) {
            if (a == 255) return (TargetAlpha ? 0xff000000u : 0u) | rb | (g << 8);
            const uint32_t na = 255 - a;
            rb = div255Pair(rb * a + (dst & 0x00ff00ffu) * na);
            g = div255(g * a + ((dst >> 8) & 0xffu) * na);
            const uint32_t alpha = TargetAlpha ? (a + div255(na * (dst >> 24))) << 24 : 0u;
            return alpha | rb | (g << 8);
        } else {
            if (a < 255) {
                rb = div255Pair(rb * a);
                g = div255(g * a);
            }
            rb += dst & 0x00ff00ffu;
            g += (dst >> 8) & 0xffu;
            const uint32_t over = rb & 0x01000100u; // a channel past 255 saturates
            rb = (rb | (over - (over >> 8))) & 0x00ff00ffu;
            return keepAlpha | rb | (std::min(g, 255u) << 8);
        }
    }
}

struct Texels {
    const uint8_t* pixels;
    int64_t pitch, w, h;
    uint32_t at(int64_t x, int64_t y) const { return reinterpret_cast<const uint32_t*>(pixels + y * pitch)[x]; }
};

// Two pixels at once, each channel in a 16-bit lane (B, G, R, A of the first, then the second).
typedef uint8_t Bytes8 __attribute__((vector_size(8)));
typedef uint16_t Lanes8 __attribute__((vector_size(16)));

inline Lanes8 lanes(uint32_t p0, uint32_t p1) {
    const uint64_t both = uint64_t(p0) | (uint64_t(p1) << 32);
    Bytes8 b;
    std::memcpy(&b, &both, sizeof b);
    return __builtin_convertvector(b, Lanes8);
}
inline uint64_t packed(Lanes8 v) {
    const Bytes8 b = __builtin_convertvector(v, Bytes8);
    uint64_t both;
    std::memcpy(&both, &b, sizeof both);
    return both;
}
inline Lanes8 div255(Lanes8 x) { return (x + 1 + (x >> 8)) >> 8; }

// blendPixel for two pixels: the same arithmetic, lane by lane.
template <SDL_BlendMode Mode, bool TargetAlpha, bool Modulate>
inline void blendPair(uint32_t s0, uint32_t s1, uint32_t* out, Lanes8 tint) {
    Lanes8 s = lanes(s0, s1);
    if constexpr (Modulate) s = div255(s * tint);
    const Lanes8 a = __builtin_shufflevector(s, s, 3, 3, 3, 3, 7, 7, 7, 7);
    Lanes8 result;
    if constexpr (Mode == SDL_BLENDMODE_NONE) {
        result = s;
    } else {
        uint64_t d64;
        std::memcpy(&d64, out, sizeof d64);
        const Lanes8 d = lanes(uint32_t(d64), uint32_t(d64 >> 32));
        if constexpr (Mode == SDL_BLENDMODE_BLEND) {
            // The alpha lane becomes a + (255 - a) * dstA / 255, as SDL's.
            const Lanes8 opaqueAlpha = {0, 0, 0, 255, 0, 0, 0, 255};
            const Lanes8 colours = {255, 255, 255, 0, 255, 255, 255, 0};
            result = div255(((s & colours) | opaqueAlpha) * a + d * (255 - a));
        } else {
            const Lanes8 colours = {255, 255, 255, 0, 255, 255, 255, 0};
            const Lanes8 sum = d + (div255(s * a) & colours);
            result = sum > 255 ? Lanes8{} + 255 : sum;
        }
    }
    if constexpr (!TargetAlpha) result &= Lanes8{255, 255, 255, 0, 255, 255, 255, 0};
    const uint64_t both = packed(result);
    std::memcpy(out, &both, sizeof both);
}

// n pixels of one row in one colour; texel positions in 16.16 fixed point. Clamp: some
// positions fall just outside the picture (rounding at its edges).
template <SDL_BlendMode Mode, bool TargetAlpha, bool Modulate, bool Clamp>
void drawSpan(uint32_t* out, int64_t n, int64_t tu, int64_t tv, int64_t du, int64_t dv, const Texels& tex, Tint m) {
    const Lanes8 tint = {uint16_t(m.b), uint16_t(m.g), uint16_t(m.r), uint16_t(m.a),
                         uint16_t(m.b), uint16_t(m.g), uint16_t(m.r), uint16_t(m.a)};
    auto texel = [&](int64_t u, int64_t v) {
        int64_t tx = u >> 16, ty = v >> 16;
        if constexpr (Clamp) {
            tx = std::clamp<int64_t>(tx, 0, tex.w - 1);
            ty = std::clamp<int64_t>(ty, 0, tex.h - 1);
        }
        return tex.at(tx, ty);
    };
    int64_t k = 0;
    for (; k + 2 <= n; k += 2, tu += 2 * du, tv += 2 * dv) {
        const uint32_t s0 = texel(tu, tv), s1 = texel(tu + du, tv + dv);
        if constexpr (Mode != SDL_BLENDMODE_NONE) {
            if (((s0 | s1) >> 24) == 0) continue; // both clear: nothing to draw
            if constexpr (Mode == SDL_BLENDMODE_BLEND && !Modulate) {
                if ((s0 & s1) >> 24 == 0xff) { // both opaque: copied
                    out[k] = TargetAlpha ? s0 : s0 & 0x00ffffffu;
                    out[k + 1] = TargetAlpha ? s1 : s1 & 0x00ffffffu;
                    continue;
                }
            }
        }
        blendPair<Mode, TargetAlpha, Modulate>(s0, s1, out + k, tint);
    }
    if (k < n) out[k] = blendPixel<Mode, TargetAlpha, Modulate>(texel(tu, tv), out[k], m);
}

template <SDL_BlendMode Mode, bool TargetAlpha>
void drawUniformSpan(uint32_t* out, int64_t n, int64_t tu, int64_t tv, int64_t du, int64_t dv, const Texels& tex,
                     Tint m) {
    const int64_t lastU = tu + (n - 1) * du, lastV = tv + (n - 1) * dv;
    const bool inside = std::min(tu, lastU) >= 0 && (std::max(tu, lastU) >> 16) < tex.w &&
                        std::min(tv, lastV) >= 0 && (std::max(tv, lastV) >> 16) < tex.h;
    const bool modulate = !m.white();
    if (inside && !modulate) drawSpan<Mode, TargetAlpha, false, false>(out, n, tu, tv, du, dv, tex, m);
    else if (inside) drawSpan<Mode, TargetAlpha, true, false>(out, n, tu, tv, du, dv, tex, m);
    else if (!modulate) drawSpan<Mode, TargetAlpha, false, true>(out, n, tu, tv, du, dv, tex, m);
    else drawSpan<Mode, TargetAlpha, true, true>(out, n, tu, tv, du, dv, tex, m);
}

inline int64_t roundToInt(double x) { return static_cast<int64_t>(x >= 0 ? x + 0.5 : x - 0.5); }

// An attribute as a plane over the pixels: value = at0 + (x - x0) * dx + (y - y0) * dy.
struct Plane {
    double at0, dx, dy;
};

Plane planeOf(const Polygon& g, double a0, double a1, double a2) {
    const double x0 = double(g.p[0].x), y0 = double(g.p[0].y);
    const double x1 = double(g.p[1].x) - x0, y1 = double(g.p[1].y) - y0;
    const double x2 = double(g.p[2].x) - x0, y2 = double(g.p[2].y) - y0;
    const double det = x1 * y2 - x2 * y1;
    // Per 1/256 pixel; scaled to whole pixels.
    const double dx = ((a1 - a0) * y2 - (a2 - a0) * y1) / det * kOne;
    const double dy = ((a2 - a0) * x1 - (a1 - a0) * x2) / det * kOne;
    return {a0, dx, dy};
}

template <SDL_BlendMode Mode, bool TargetAlpha>
void drawPolygon(SDL_Surface* target, const SDL_Rect& clip, const SDL_Surface* picture, const Polygon& g) {
    // Twice the signed area (shoelace); the corners are walked so that it is positive.
    int64_t area = 0;
    for (int i = 0; i < g.n; ++i) {
        const Point &a = g.p[i], &b = g.p[(i + 1) % g.n];
        area += a.x * b.y - b.x * a.y;
    }
    if (area == 0) return;
    Point corner[4];
    for (int i = 0; i < g.n; ++i)
        corner[i] = area > 0 ? g.p[i] : g.p[g.n - 1 - i];

    // Pixels whose centres may be inside, within the clip.
    int64_t minX = corner[0].x, maxX = minX, minY = corner[0].y, maxY = minY;
    for (int i = 1; i < g.n; ++i) {
        minX = std::min(minX, corner[i].x), maxX = std::max(maxX, corner[i].x);
        minY = std::min(minY, corner[i].y), maxY = std::max(maxY, corner[i].y);
    }
    const int64_t x0 = std::max<int64_t>(clip.x, (minX - kHalf) >> kSubBits);
    const int64_t x1 = std::min<int64_t>(int64_t(clip.x) + clip.w - 1, (maxX - kHalf) >> kSubBits);
    const int64_t y0 = std::max<int64_t>(clip.y, (minY - kHalf) >> kSubBits);
    const int64_t y1 = std::min<int64_t>(int64_t(clip.y) + clip.h - 1, (maxY - kHalf) >> kSubBits);
    if (x0 > x1 || y0 > y1) return;

    // Edge i runs from corner i to the next; inside, every edge function is positive (or zero
    // on an edge the polygon owns).
    const Point start{(x0 << kSubBits) + kHalf, (y0 << kSubBits) + kHalf};
    int64_t rowE[4], stepX[4], stepY[4], bias[4]; // at the row's first pixel; per pixel right, down
    for (int i = 0; i < g.n; ++i) {
        const Point &a = corner[i], &b = corner[(i + 1) % g.n];
        rowE[i] = edge(a, b, start);
        stepX[i] = -(b.y - a.y) * kOne;
        stepY[i] = (b.x - a.x) * kOne;
        bias[i] = ownsEdge(a, b) ? 1 : 0;
    }

    const int64_t W = picture->w, H = picture->h;
    const Plane u = planeOf(g, double(g.uv[0].x) * W, double(g.uv[1].x) * W, double(g.uv[2].x) * W);
    const Plane v = planeOf(g, double(g.uv[0].y) * H, double(g.uv[1].y) * H, double(g.uv[2].y) * H);
    const bool uniform = sameColour(g.c[0], g.c[1]) && sameColour(g.c[0], g.c[2]);
    Plane colour[4]{};
    if (!uniform) {
        colour[0] = planeOf(g, g.c[0].r, g.c[1].r, g.c[2].r);
        colour[1] = planeOf(g, g.c[0].g, g.c[1].g, g.c[2].g);
        colour[2] = planeOf(g, g.c[0].b, g.c[1].b, g.c[2].b);
        colour[3] = planeOf(g, g.c[0].a, g.c[1].a, g.c[2].a);
    }
    // The planes' values at the first pixel centre, relative to corner 0 of the walk as given.
    const double sx = double(start.x - g.p[0].x) / kOne, sy = double(start.y - g.p[0].y) / kOne;
    auto atStart = [&](const Plane& pl) { return pl.at0 + sx * pl.dx + sy * pl.dy; };

    const Texels tex{static_cast<const uint8_t*>(picture->pixels), picture->pitch, W, H};
    constexpr double kFix = 65536.0; // texel positions in 16.16 fixed point
    const int64_t du = roundToInt(u.dx * kFix), dv = roundToInt(v.dx * kFix);
    const double u0 = atStart(u), v0 = atStart(v);
    const Tint tint{g.c[0].r, g.c[0].g, g.c[0].b, g.c[0].a};
    const int64_t width = x1 - x0;
    for (int64_t y = y0; y <= y1; ++y) {
        int64_t lo = 0, hi = width;
        for (int i = 0; i < g.n && lo <= hi; ++i)
            limitSpan(rowE[i], stepX[i], bias[i], lo, hi);
        if (lo <= hi) {
            const double row = double(y - y0);
            const int64_t tu = roundToInt((u0 + row * u.dy) * kFix) + lo * du;
            const int64_t tv = roundToInt((v0 + row * v.dy) * kFix) + lo * dv;
            auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) + y * target->pitch) + x0 + lo;
            if (uniform) {
                drawUniformSpan<Mode, TargetAlpha>(out, hi - lo + 1, tu, tv, du, dv, tex, tint);
            } else {
                // Colours change across the polygon (rare): pixel by pixel.
                double base[4];
                for (int c = 0; c < 4; ++c)
                    base[c] = atStart(colour[c]) + row * colour[c].dy;
                auto channel = [&](int c, int64_t k) {
                    return uint32_t(std::clamp(base[c] + double(k) * colour[c].dx + 0.5, 0.0, 255.0));
                };
                for (int64_t k = lo; k <= hi; ++k) {
                    const Tint m{channel(0, k), channel(1, k), channel(2, k), channel(3, k)};
                    drawSpan<Mode, TargetAlpha, true, true>(out + (k - lo), 1, tu + (k - lo) * du,
                                                            tv + (k - lo) * dv, du, dv, tex, m);
                }
            }
        }
        for (int i = 0; i < g.n; ++i)
            rowE[i] += stepY[i];
    }
}

template <bool TargetAlpha>
void drawAny(SDL_Surface* target, const SDL_Rect& clip, const Polygon& g) {
    switch (g.mode) {
    case SDL_BLENDMODE_NONE: drawPolygon<SDL_BLENDMODE_NONE, TargetAlpha>(target, clip, g.picture, g); break;
    case SDL_BLENDMODE_ADD: drawPolygon<SDL_BLENDMODE_ADD, TargetAlpha>(target, clip, g.picture, g); break;
    default: drawPolygon<SDL_BLENDMODE_BLEND, TargetAlpha>(target, clip, g.picture, g); break;
    }
}

bool sameVertex(const SDL_Vertex& a, const SDL_Vertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y && a.tex_coord.x == b.tex_coord.x &&
           a.tex_coord.y == b.tex_coord.y && sameColour(a.color, b.color);
}

// Triangles (a, b, c) and (c, b, d), as a rectangle is drawn, that make a parallelogram a, b, d, c
// with affine texture coordinates and one colour: the four corners in order around it.
bool parallelogram(const SDL_Vertex* t, Polygon& g) {
    if (!sameVertex(t[3], t[2]) || !sameVertex(t[4], t[1])) return false;
    const SDL_Vertex &a = t[0], &b = t[1], &c = t[2], &d = t[5];
    if (!sameColour(a.color, b.color) || !sameColour(a.color, c.color) || !sameColour(a.color, d.color)) return false;
    const Point pa = toFixed(a.position), pb = toFixed(b.position), pc = toFixed(c.position), pd = toFixed(d.position);
    // a + d = b + c, to within the rounding of the corners.
    if (std::abs(pa.x + pd.x - pb.x - pc.x) > 2 || std::abs(pa.y + pd.y - pb.y - pc.y) > 2) return false;
    constexpr float kUv = 1e-5f;
    if (std::fabs(a.tex_coord.x + d.tex_coord.x - b.tex_coord.x - c.tex_coord.x) > kUv ||
        std::fabs(a.tex_coord.y + d.tex_coord.y - b.tex_coord.y - c.tex_coord.y) > kUv)
        return false;
    g.n = 4;
    const SDL_Vertex* order[4] = {&a, &b, &d, &c};
    const Point at[4] = {pa, pb, pd, pc};
    for (int k = 0; k < 4; ++k) {
        g.p[k] = at[k];
        g.uv[k] = order[k]->tex_coord;
        g.c[k] = order[k]->color;
    }
    return true;
}

} // namespace

bool canRasterise(const SDL_Surface* target, const SDL_Surface* picture) {
    if (!target || !picture || !target->pixels || !picture->pixels) return false;
    const Uint32 tf = target->format->format;
    return (tf == SDL_PIXELFORMAT_RGB888 || tf == SDL_PIXELFORMAT_ARGB8888) &&
           picture->format->format == SDL_PIXELFORMAT_ARGB8888 && picture->w > 0 && picture->h > 0;
}

Rasteriser::Rasteriser(int threads) {
    if (threads <= 0) threads = int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    for (int i = 1; i < threads; ++i)
        workers_.emplace_back([this, i] { work(i); });
}

Rasteriser::~Rasteriser() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_)
        t.join();
}

void Rasteriser::work(int band) {
    uint64_t seen = 0;
    for (;;) {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
        if (stop_) return;
        seen = generation_;
        if (band >= bands_) continue;
        const std::function<void(int)>* job = job_;
        lock.unlock();
        (*job)(band);
        lock.lock();
        if (--pending_ == 0) done_.notify_one();
    }
}

void Rasteriser::runBands(int bands, const std::function<void(int)>& job) {
    bands = std::clamp(bands, 1, int(workers_.size()) + 1);
    if (bands > 1) {
        std::lock_guard<std::mutex> lock(mutex_);
        job_ = &job;
        bands_ = bands;
        pending_ = bands - 1;
        ++generation_;
    }
    if (bands > 1) wake_.notify_all();
    job(0);
    if (bands > 1) {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [&] { return pending_ == 0; });
    }
}

void Rasteriser::add(const SDL_Surface* picture, SDL_BlendMode mode, const SDL_Vertex* vertices, int count) {
    auto keep = [&](Polygon& g) {
        g.picture = picture;
        g.mode = mode;
        int64_t x0 = g.p[0].x, x1 = x0, y0 = g.p[0].y, y1 = y0;
        for (int k = 1; k < g.n; ++k) {
            x0 = std::min(x0, g.p[k].x), x1 = std::max(x1, g.p[k].x);
            y0 = std::min(y0, g.p[k].y), y1 = std::max(y1, g.p[k].y);
        }
        work_ += ((x1 - x0) >> kSubBits) * ((y1 - y0) >> kSubBits);
        polygons_.push_back(g);
    };
    for (int i = 0; i + 3 <= count;) {
        Polygon g;
        if (i + 6 <= count && parallelogram(vertices + i, g)) {
            keep(g);
            i += 6;
            continue;
        }
        g.n = 3;
        for (int k = 0; k < 3; ++k) {
            const SDL_Vertex& v = vertices[i + k];
            g.p[k] = toFixed(v.position);
            g.uv[k] = v.tex_coord;
            g.c[k] = v.color;
        }
        keep(g);
        i += 3;
    }
}

void Rasteriser::drawInto(SDL_Surface* target, const SDL_Rect& clip) {
    SDL_Rect inside{0, 0, target->w, target->h};
    SDL_Rect area;
    if (SDL_IntersectRect(&clip, &inside, &area)) {
        const int bands = int(std::min<int64_t>(work_ / kPixelsPerBand + 1, int64_t(workers_.size()) + 1));
        const bool targetAlpha = target->format->format == SDL_PIXELFORMAT_ARGB8888;
        const std::function<void(int)> job = [&](int band) {
            SDL_Rect part = area;
            part.y = area.y + area.h * band / bands;
            part.h = area.y + area.h * (band + 1) / bands - part.y;
            for (const Polygon& g : polygons_) {
                if (targetAlpha) drawAny<true>(target, part, g);
                else drawAny<false>(target, part, g);
            }
        };
        runBands(bands, job);
    }
    polygons_.clear();
    work_ = 0;
}

} // namespace eng::sdl
