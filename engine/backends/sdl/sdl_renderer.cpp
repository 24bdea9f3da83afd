// Drawing through the letterbox with SDL_RenderGeometry.
#include "backends/sdl/sdl_renderer.h"

#include "backends/sdl/sdl_texture.h"
#include "backends/sdl/soft_raster.h"
#include "engine/engine.h"

#include <algorithm>
#include <cmath>

namespace eng::sdl {

namespace {

bool sameVertex(const Vertex& a, const Vertex& b) {
    return a.pos == b.pos && a.uv == b.uv && a.color == b.color;
}

// When triangles v[0..2] and v[3..5] share an edge and together cover an axis-aligned rectangle
// of the screen (q: the same vertices in pixels, snapped here onto that rectangle), gives the
// indices into q of its corners top-left, top-right, bottom-right, bottom-left.
bool rectangleCorners(const Vertex* v, SDL_Vertex* q, int corners[4]) {
    int distinct[4] = {0, 1, 2, -1};
    int shared = 0;
    for (int j = 3; j < 6; ++j) {
        bool found = false;
        for (int k = 0; k < 3; ++k)
            found = found || sameVertex(v[j], v[k]);
        if (found)
            ++shared;
        else
            distinct[3] = j;
    }
    if (shared != 2 || distinct[3] < 0) return false;
    float x0 = q[0].position.x, x1 = x0, y0 = q[0].position.y, y1 = y0;
    for (int k : distinct) {
        x0 = std::min(x0, q[k].position.x), x1 = std::max(x1, q[k].position.x);
        y0 = std::min(y0, q[k].position.y), y1 = std::max(y1, q[k].position.y);
    }
    constexpr float kSnap = 0.01f; // a rotation by 90 degrees leaves rounding dust
    int at[4] = {-1, -1, -1, -1};
    for (int k : distinct) {
        SDL_FPoint& p = q[k].position;
        bool left = std::fabs(p.x - x0) < kSnap, right = std::fabs(p.x - x1) < kSnap;
        bool top = std::fabs(p.y - y0) < kSnap, bottom = std::fabs(p.y - y1) < kSnap;
        if (left == right || top == bottom) return false;
        int corner = top ? (left ? 0 : 1) : (right ? 2 : 3);
        if (at[corner] >= 0) return false;
        at[corner] = k;
        p = {left ? x0 : x1, top ? y0 : y1};
    }
    // The picture must run along the same axes (mirrored is fine): SDL copies a rectangle
    // without turning it, so a quarter-turned picture stays triangles.
    const SDL_FPoint &tl = q[at[0]].tex_coord, &tr = q[at[1]].tex_coord, &bl = q[at[3]].tex_coord;
    if (tl.y != tr.y || tl.x != bl.x) return false;
    for (int k = 0; k < 4; ++k)
        corners[k] = at[k];
    return true;
}

SDL_BlendMode toSdl(BlendMode b) {
    return b == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

bool uniformColour(const SDL_Vertex* q, const int corners[4]) {
    const SDL_Color& c = q[corners[0]].color;
    for (int k = 1; k < 4; ++k) {
        const SDL_Color& d = q[corners[k]].color;
        if (d.r != c.r || d.g != c.g || d.b != c.b || d.a != c.a) return false;
    }
    return true;
}

// Puts a rectangle's corners (as rectangleCorners gives them) at x0..x1, y0..y1 (y down).
void placeRectangle(SDL_Vertex* q, const int corners[4], float x0, float y0, float x1, float y1) {
    q[corners[0]].position = {x0, y0};
    q[corners[1]].position = {x1, y0};
    q[corners[2]].position = {x1, y1};
    q[corners[3]].position = {x0, y1};
}

// A rectangle that shows its picture pixel for pixel is moved onto whole pixels, so that SDL
// copies it unscaled (sharp, and on its fastest blitter) instead of stretching it by a pixel.
// Whether it does.
bool snapOneToOne(SDL_Vertex* q, const int corners[4], int texW, int texH) {
    const SDL_Vertex &tl = q[corners[0]], &tr = q[corners[1]], &bl = q[corners[3]];
    const float srcW = std::fabs(tr.tex_coord.x - tl.tex_coord.x) * float(texW);
    const float srcH = std::fabs(bl.tex_coord.y - tl.tex_coord.y) * float(texH);
    const float w = tr.position.x - tl.position.x, h = bl.position.y - tl.position.y;
    constexpr float kTolerance = 0.01f;
    if (std::fabs(w - srcW) > kTolerance || std::fabs(h - srcH) > kTolerance) return false;
    const float x0 = std::round(tl.position.x), y0 = std::round(tl.position.y);
    placeRectangle(q, corners, x0, y0, x0 + std::round(srcW), y0 + std::round(srcH));
    return true;
}

// Moves a stretched rectangle's edges to the nearest pixel edges. SDL's software renderer copies
// such a rectangle with its position and its size each cut to whole pixels, so that neighbours
// (the slices of a nine-slice picture) can leave a column of what is below between them; rounded
// edges are shared by both neighbours and meet exactly.
void snapEdges(SDL_Vertex* q, const int corners[4]) {
    placeRectangle(q, corners, std::round(q[corners[0]].position.x), std::round(q[corners[0]].position.y),
                   std::round(q[corners[1]].position.x), std::round(q[corners[3]].position.y));
}

// The texture coordinate of texel edge `texel` of `size`, as a float whose product with the size
// is at least the edge (up) or at most it: SDL truncates that product to find the texel rows and
// columns of a rectangle it copies, and must find exactly these.
float texelEdge(float texel, int size, bool up) {
    float u = texel / float(size);
    while (up ? u * float(size) < texel : u * float(size) > texel)
        u = std::nextafter(u, up ? 2.0f : -1.0f);
    return u;
}

// Shrinks a rectangle (corners as rectangleCorners gives them) to the part that shows `ink`, the
// picture's box of pixels that are not fully clear: what is cut off would draw nothing. False
// when nothing is left.
bool trimToInk(SDL_Vertex* q, const int corners[4], const SDL_Rect& ink, int texW, int texH) {
    SDL_Vertex &tl = q[corners[0]], &tr = q[corners[1]], &br = q[corners[2]], &bl = q[corners[3]];
    // One axis at a time: positions p0..p1 show texels t0..t1 (t0 > t1 when mirrored), as
    // texture coordinates c0, c1.
    auto trim = [](float& p0, float& p1, float& c0, float& c1, int size, int lo, int hi) {
        const float t0 = c0 * float(size), t1 = c1 * float(size);
        const float a = std::max(std::min(t0, t1), float(lo)), b = std::min(std::max(t0, t1), float(hi));
        if (a >= b) return false;
        const float n0 = t0 <= t1 ? a : b, n1 = t0 <= t1 ? b : a;
        const float k = (p1 - p0) / (t1 - t0);
        const float q0 = p0 + (n0 - t0) * k, q1 = p0 + (n1 - t0) * k;
        p0 = q0, p1 = q1;
        // An edge the ink cut keeps its texture coordinate as it was.
        if (n0 != t0) c0 = texelEdge(n0, size, true);
        if (n1 != t1) c1 = texelEdge(n1, size, t0 <= t1);
        return true;
    };
    float x0 = tl.position.x, x1 = tr.position.x, u0 = tl.tex_coord.x, u1 = tr.tex_coord.x;
    float y0 = tl.position.y, y1 = bl.position.y, v0 = tl.tex_coord.y, v1 = bl.tex_coord.y;
    if (!trim(x0, x1, u0, u1, texW, ink.x, ink.x + ink.w)) return false;
    if (!trim(y0, y1, v0, v1, texH, ink.y, ink.y + ink.h)) return false;
    tl.position = {x0, y0}, tl.tex_coord = {u0, v0};
    tr.position = {x1, y0}, tr.tex_coord = {u1, v0};
    br.position = {x1, y1}, br.tex_coord = {u1, v1};
    bl.position = {x0, y1}, bl.tex_coord = {u0, v1};
    return true;
}

} // namespace

SdlRenderer::~SdlRenderer() {
    if (target_) SDL_DestroyTexture(target_);
}

void SdlRenderer::updateLetterbox() {
    if (Engine* e = Engine::current()) design_ = e->director().getVisibleSize();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    box_ = Letterbox::fit(w, h, design_);
}

bool SdlRenderer::prepareTarget() {
    if (!window_ || !keepFrame_ || !SDL_RenderTargetSupported(renderer_)) return false;
    int w = 0, h = 0, tw = 0, th = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (target_) SDL_QueryTexture(target_, nullptr, nullptr, &tw, &th);
    if (!target_ || tw != w || th != h) { // first frame, or the window was resized; opaque, as the frame is
        if (target_) SDL_DestroyTexture(target_);
        target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, w, h);
    }
    return target_ && SDL_SetRenderTarget(renderer_, target_) == 0;
}

void SdlRenderer::beginFrame(Color4B clear) {
    frameStart_ = SDL_GetPerformanceCounter();
    updateLetterbox();
    prepareTarget();
    batch_.clear();
    indices_.clear();
    batchTexture_ = nullptr;
    SDL_RenderSetClipRect(renderer_, nullptr);
    Vec2 topLeft = box_.toPixels({0, design_.height});
    Vec2 bottomRight = box_.toPixels({design_.width, 0});
    SDL_Rect area{static_cast<int>(std::lround(topLeft.x)), static_cast<int>(std::lround(topLeft.y)),
                  static_cast<int>(std::lround(bottomRight.x - topLeft.x)),
                  static_cast<int>(std::lround(bottomRight.y - topLeft.y))};
    // The bars are black (there are none when the design fills the output); the design area
    // takes the clear colour.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    if (area.x > 0 || area.y > 0 || area.w < outW || area.h < outH) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    // Nothing spills onto the bars.
    SDL_RenderSetClipRect(renderer_, &area);
    clip_ = area;
    // The area is filled when the first picture is drawn, unless that picture covers it.
    clearColour_ = clear;
    clearPending_ = true;
}

void SdlRenderer::clearIfPending(const Texture* texture, const Vertex* v, int count, SDL_BlendMode mode) {
    if (!clearPending_) return;
    clearPending_ = false;
    if (texture && count == 6 && mode == SDL_BLENDMODE_NONE) {
        // An opaque picture drawn opaque over the whole area: nothing of the fill would show.
        float x0 = v[0].pos.x, x1 = x0, y0 = v[0].pos.y, y1 = y0;
        for (int i = 1; i < 6; ++i) {
            x0 = std::min(x0, v[i].pos.x), x1 = std::max(x1, v[i].pos.x);
            y0 = std::min(y0, v[i].pos.y), y1 = std::max(y1, v[i].pos.y);
        }
        SDL_Vertex q[6];
        for (int i = 0; i < 6; ++i)
            q[i] = SDL_Vertex{{v[i].pos.x, v[i].pos.y}, {}, {v[i].uv.x, v[i].uv.y}};
        int corners[4];
        if (rectangleCorners(v, q, corners) && x0 <= 0 && y0 <= 0 && x1 >= design_.width && y1 >= design_.height)
            return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clearColour_.r, clearColour_.g, clearColour_.b, clearColour_.a);
    SDL_RenderFillRect(renderer_, &clip_);
}

SdlRenderer::Call SdlRenderer::prepareCall(const Texture* texture, const Vertex* v, int count, BlendMode blend) const {
    Call c;
    c.picture = static_cast<const SdlTexture*>(texture);
    c.texture = c.picture ? c.picture->get() : nullptr;
    c.textured = c.texture != nullptr;
    // Offscreen, stretched and turned pictures are drawn by our own rasteriser (soft_raster.h).
    c.own = surface_ && c.picture ? c.picture->pixels() : nullptr;
    if (c.own && !canRasterise(surface_, c.own)) c.own = nullptr;
    // Drawn from a copy tinted in the vertices' colour, offscreen only: a window keeps its memory
    // (a page's copies cost 4 MB each), and a GPU renderer modulates for nothing.
    if (surface_ && c.textured && !(v[0].color.r == 255 && v[0].color.g == 255 && v[0].color.b == 255)) {
        const Color4B col = v[0].color;
        bool one = true;
        for (int i = 1; i < count && one; ++i)
            one = v[i].color.r == col.r && v[i].color.g == col.g && v[i].color.b == col.b;
        if (SDL_Texture* copy = one ? c.picture->tinted(Color3B(col.r, col.g, col.b)) : nullptr) {
            c.texture = copy;
            c.whiten = true;
        }
    }
    c.mode = toSdl(blend);
    if (blend == BlendMode::Alpha && (!c.textured || c.picture->opaque())) {
        // Opaque plain colour, or an opaque picture, covers what is below: a fill or a copy, not
        // a per-pixel blend.
        bool opaque = true;
        for (int i = 0; i < count && opaque; ++i)
            opaque = v[i].color.a == 255;
        if (opaque) c.mode = SDL_BLENDMODE_NONE;
    }
    return c;
}

SDL_Vertex SdlRenderer::toPixels(const Vertex& in, bool white) const {
    const float sc = box_.scale, ox = box_.offsetX, oy = box_.offsetY + design_.height * sc;
    const SDL_Color c = white ? SDL_Color{255, 255, 255, in.color.a}
                              : SDL_Color{in.color.r, in.color.g, in.color.b, in.color.a};
    return SDL_Vertex{SDL_FPoint{ox + in.pos.x * sc, oy - in.pos.y * sc}, c, SDL_FPoint{in.uv.x, in.uv.y}};
}

SdlRenderer::Quad SdlRenderer::classifyQuad(const Call& call, const Vertex* v) const {
    Quad quad;
    for (int k = 0; k < 6; ++k)
        quad.q[k] = toPixels(v[k], call.whiten);
    quad.rectangle = rectangleCorners(v, quad.q, quad.corners);
    if (quad.rectangle && !call.textured && uniformColour(quad.q, quad.corners)) {
        quad.output = QuadOutput::Fill;
        return quad;
    }
    if (quad.rectangle && call.textured) {
        const SDL_Rect& ink = call.picture->ink();
        const int w = call.picture->width(), h = call.picture->height();
        if ((ink.x > 0 || ink.y > 0 || ink.w < w || ink.h < h) && !trimToInk(quad.q, quad.corners, ink, w, h)) {
            quad.output = QuadOutput::Nothing;
            return quad;
        }
    }
    quad.oneToOne = quad.rectangle && call.textured &&
                    snapOneToOne(quad.q, quad.corners, call.picture->width(), call.picture->height());
    quad.output = call.own && !quad.oneToOne ? QuadOutput::Rasteriser : QuadOutput::Batch;
    return quad;
}

void SdlRenderer::rasteriseQuad(const Call& call, const Quad& quad, const Vertex* v) {
    if (!quad.rectangle) return rasteriseTriangles(call, v, 6);
    // The rectangle as drawQuad makes it (bottom left, bottom right, top left; top left, bottom
    // right, top right), in the vertices' own colours (our rasteriser modulates as it draws).
    SDL_Vertex r[6];
    const int order[6] = {3, 2, 0, 0, 2, 1};
    for (int k = 0; k < 6; ++k) {
        const int c = quad.corners[order[k]];
        r[k] = quad.q[c];
        r[k].color = SDL_Color{v[c].color.r, v[c].color.g, v[c].color.b, v[c].color.a};
    }
    addOwn(call.own, call.mode, r, 6);
}

void SdlRenderer::rasteriseTriangles(const Call& call, const Vertex* in, int n) {
    SDL_Vertex q[6];
    for (int done = 0; done < n;) {
        const int part = std::min(6, n - done);
        for (int k = 0; k < part; ++k)
            q[k] = toPixels(in[done + k], false);
        addOwn(call.own, call.mode, q, part);
        done += part;
    }
}

void SdlRenderer::batchQuad(const Call& call, Quad& quad) {
    useBatch(call.texture, call.mode);
    if (!quad.rectangle) return batchTriangles(call, quad.q, 6);
    // Sent as one indexed quad split along its top-left to bottom-right diagonal: the form SDL's
    // software renderer recognises and blits as a rectangle, many times faster than two triangles.
    if (!quad.oneToOne) snapEdges(quad.q, quad.corners);
    const int base = static_cast<int>(batch_.size());
    for (int k = 0; k < 4; ++k)
        batch_.push_back(call.picture ? call.picture->toHeld(quad.q[quad.corners[k]]) : quad.q[quad.corners[k]]);
    for (int k : {0, 1, 2, 0, 2, 3})
        indices_.push_back(base + k);
}

void SdlRenderer::batchTriangles(const Call& call, const SDL_Vertex* q, int n) {
    for (int k = 0; k + 3 <= n; k += 3) {
        SDL_Vertex fan[SdlTexture::kMostClipped];
        std::copy(q + k, q + k + 3, fan);
        const int m = call.picture ? call.picture->clipToHeld(fan) : 3;
        for (int j = 1; j + 1 < m; ++j)
            for (int corner : {0, j, j + 1}) {
                indices_.push_back(static_cast<int>(batch_.size()));
                batch_.push_back(fan[corner]);
            }
    }
}

void SdlRenderer::drawTriangles(const Texture* texture, const Vertex* v, int count, BlendMode blend) {
    if (!v || count < 3) return;
    const Call call = prepareCall(texture, v, count, blend);
    clearIfPending(texture, v, count, call.mode);
    count -= count % 3;
    int i = 0;
    // Two triangles at a time: drawQuad's rectangles go to the fastest way SDL has to draw them.
    for (; i + 6 <= count; i += 6) {
        Quad quad = classifyQuad(call, v + i);
        switch (quad.output) {
        case QuadOutput::Nothing:
            break;
        case QuadOutput::Fill:
            useBatch(nullptr, call.mode);
            fillRectangle(quad.q[quad.corners[0]], quad.q[quad.corners[2]]);
            break;
        case QuadOutput::Rasteriser:
            rasteriseQuad(call, quad, v + i);
            break;
        case QuadOutput::Batch:
            batchQuad(call, quad);
            break;
        }
    }
    if (i == count) return;
    if (call.own) return rasteriseTriangles(call, v + i, count - i);
    useBatch(call.texture, call.mode);
    SDL_Vertex q[3];
    for (; i + 3 <= count; i += 3) {
        for (int k = 0; k < 3; ++k)
            q[k] = toPixels(v[i + k], call.whiten);
        batchTriangles(call, q, 3);
    }
}

void SdlRenderer::useBatch(SDL_Texture* texture, SDL_BlendMode blend) {
    if (rasteriser_ && rasteriser_->pending()) flush();
    if (texture == batchTexture_ && blend == batchBlend_) return;
    flush();
    batchTexture_ = texture;
    batchBlend_ = blend;
}

void SdlRenderer::addOwn(const SDL_Surface* pixels, SDL_BlendMode blend, const SDL_Vertex* v, int count) {
    if (!batch_.empty()) flush();
    if (!rasteriser_) rasteriser_ = std::make_unique<Rasteriser>();
    rasteriser_->add(pixels, blend, v, count);
}

void SdlRenderer::fillRectangle(const SDL_Vertex& topLeft, const SDL_Vertex& bottomRight) {
    // SDL rasterises plain-colour triangles pixel by pixel; a rectangle is a fill.
    flush();
    const SDL_Color& c = topLeft.color;
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_SetRenderDrawBlendMode(renderer_, batchBlend_);
    SDL_FRect r{topLeft.position.x, topLeft.position.y, bottomRight.position.x - topLeft.position.x,
                bottomRight.position.y - topLeft.position.y};
    SDL_RenderFillRectF(renderer_, &r);
}

void SdlRenderer::flush() {
    // Only one of the two holds anything at a time.
    if (!batch_.empty()) {
        if (batchTexture_)
            SDL_SetTextureBlendMode(batchTexture_, batchBlend_);
        else
            SDL_SetRenderDrawBlendMode(renderer_, batchBlend_);
        SDL_RenderGeometry(renderer_, batchTexture_, batch_.data(), static_cast<int>(batch_.size()),
                           indices_.data(), static_cast<int>(indices_.size()));
        batch_.clear();
        indices_.clear();
    }
    if (rasteriser_ && rasteriser_->pending()) {
        SDL_RenderFlush(renderer_); // what SDL has queued lies below
        rasteriser_->drawInto(surface_, clip_);
    }
}

void SdlRenderer::endFrame() {
    clearIfPending(nullptr, nullptr, 0, SDL_BLENDMODE_BLEND);
    flush();
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (target_) SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderFlush(renderer_);
    drawn_ = true;
    drawSeconds_ += double(SDL_GetPerformanceCounter() - frameStart_) / double(SDL_GetPerformanceFrequency());
}

void SdlRenderer::present() {
    if (!window_ || !drawn_) return;
    const uint64_t start = SDL_GetPerformanceCounter();
    if (target_) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer_, target_, nullptr, nullptr);
    }
    SDL_RenderPresent(renderer_); // waits for the display's refresh with vsync
    drawn_ = false;
    presentSeconds_ += double(SDL_GetPerformanceCounter() - start) / double(SDL_GetPerformanceFrequency());
}

std::optional<Picture> SdlRenderer::capture() {
    Picture pic;
    if (target_) {
        SDL_QueryTexture(target_, nullptr, nullptr, &pic.width, &pic.height);
        SDL_SetRenderTarget(renderer_, target_);
    } else {
        SDL_GetRendererOutputSize(renderer_, &pic.width, &pic.height);
    }
    bool ok = pic.width > 0 && pic.height > 0;
    if (ok) {
        pic.rgba.resize(size_t(pic.width) * pic.height * 4);
        ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pic.rgba.data(),
                                  pic.width * 4) == 0;
    }
    if (target_) SDL_SetRenderTarget(renderer_, nullptr);
    if (!ok) return std::nullopt;
    return pic;
}

} // namespace eng::sdl
