#pragma once
// Textured triangles drawn straight into the offscreen frame. SDL's software renderer copies a
// picture shown 1:1 quickly, but stretches a picture through a generic scaling blitter and
// rasterises turned ones through a per-pixel path that converts and blends every pixel by
// format tables: a field of enemies and a fever's hearts cost it several milliseconds a frame.
// This draws the same pictures with the same arithmetic as SDL's blitters (nearest sampling at
// pixel centres, colour and alpha modulation, SDL's blend and add formulas) in one tight loop.
#include <SDL.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace eng::sdl {

// Whether `target` and `picture` have the pixel layouts this draws (XRGB or ARGB 8888 target,
// ARGB 8888 picture).
bool canRasterise(const SDL_Surface* target, const SDL_Surface* picture);

struct Polygon; // of the drawing waiting to be done (soft_raster.cpp)

// Draws into frames. Triangles are collected (add) and drawn together (drawInto): a large
// drawing (a fever's hearts, a field of enemies) is shared out in horizontal bands among a few
// threads (at most 4, fewer on a machine with fewer cores), each band's pixels drawn in the
// order the triangles came, so the frame is the same as with one thread. drawInto returns when
// everything is drawn.
class Rasteriser {
public:
    // `threads` 0: as many as the machine has cores, up to 4; 1: only the calling thread.
    explicit Rasteriser(int threads = 0);
    ~Rasteriser();
    Rasteriser(const Rasteriser&) = delete;
    Rasteriser& operator=(const Rasteriser&) = delete;

    // Adds `count` vertices (a multiple of 3; positions in target pixels, texture coordinates
    // 0..1 across `picture`, colours multiplying the texels), blended as `mode`
    // (SDL_BLENDMODE_NONE, _BLEND or _ADD). `picture` must outlive the next drawInto. A pixel is
    // drawn when its centre lies inside a triangle, edges shared by two triangles belonging to
    // one of them only (the top-left rule), so a quad split in two is drawn once everywhere.
    void add(const SDL_Surface* picture, SDL_BlendMode mode, const SDL_Vertex* vertices, int count);
    bool pending() const { return !polygons_.empty(); }
    // Draws what was added into `target` (XRGB or ARGB 8888), inside `clip`, and forgets it.
    void drawInto(SDL_Surface* target, const SDL_Rect& clip);

private:
    static constexpr int64_t kPixelsPerBand = 40000; // below this a thread costs more than it saves
    void work(int band);
    void runBands(int bands, const std::function<void(int)>& job);

    std::vector<Polygon> polygons_;
    int64_t work_ = 0; // pixels of the polygons' boxes
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(int)>* job_ = nullptr;
    uint64_t generation_ = 0;
    int bands_ = 0, pending_ = 0;
    bool stop_ = false;
};

} // namespace eng::sdl
