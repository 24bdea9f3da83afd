// Drawing through the letterbox with SDL_RenderGeometry.
#include "backends/sdl/sdl_renderer.h"

#include "backends/sdl/sdl_texture.h"

#include <cmath>

namespace eng::sdl {

namespace {

SDL_BlendMode toSdl(BlendMode b) { return b == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND; }

} // namespace

void SdlRenderer::updateLetterbox() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    box_ = Letterbox::fit(w, h, design_);
}

void SdlRenderer::beginFrame(Color4B clear) {
    frameStart_ = SDL_GetPerformanceCounter();
    updateLetterbox();
    batch_.clear();
    batchTexture_ = nullptr;
    SDL_RenderSetClipRect(renderer_, nullptr);
    // The bars are black; the design area takes the clear colour.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    Vec2 topLeft = box_.toPixels({0, design_.height});
    Vec2 bottomRight = box_.toPixels({design_.width, 0});
    SDL_Rect area{static_cast<int>(std::lround(topLeft.x)), static_cast<int>(std::lround(topLeft.y)),
                  static_cast<int>(std::lround(bottomRight.x - topLeft.x)),
                  static_cast<int>(std::lround(bottomRight.y - topLeft.y))};
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderFillRect(renderer_, &area);
    // Nothing spills onto the bars.
    SDL_RenderSetClipRect(renderer_, &area);
}

void SdlRenderer::drawTriangles(const Texture* texture, const Vertex* v, int count, BlendMode blend) {
    if (!v || count < 3) return;
    SDL_Texture* t = texture ? static_cast<const SdlTexture*>(texture)->get() : nullptr;
    if (t != batchTexture_ || blend != batchBlend_) {
        flush();
        batchTexture_ = t;
        batchBlend_ = blend;
    }
    count -= count % 3;
    batch_.reserve(batch_.size() + count);
    const float s = box_.scale, ox = box_.offsetX, oy = box_.offsetY + design_.height * s;
    for (int i = 0; i < count; ++i) {
        const Vertex& in = v[i];
        batch_.push_back(SDL_Vertex{SDL_FPoint{ox + in.pos.x * s, oy - in.pos.y * s},
                                    SDL_Color{in.color.r, in.color.g, in.color.b, in.color.a},
                                    SDL_FPoint{in.uv.x, in.uv.y}});
    }
}

void SdlRenderer::flush() {
    if (batch_.empty()) return;
    if (batchTexture_) SDL_SetTextureBlendMode(batchTexture_, toSdl(batchBlend_));
    else SDL_SetRenderDrawBlendMode(renderer_, toSdl(batchBlend_));
    SDL_RenderGeometry(renderer_, batchTexture_, batch_.data(), static_cast<int>(batch_.size()), nullptr, 0);
    batch_.clear();
}

void SdlRenderer::endFrame() {
    flush();
    SDL_RenderFlush(renderer_);
    drawn_ = true;
    drawSeconds_ += double(SDL_GetPerformanceCounter() - frameStart_) / double(SDL_GetPerformanceFrequency());
}

} // namespace eng::sdl
