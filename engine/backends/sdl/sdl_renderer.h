#pragma once
// eng::Renderer on SDL_RenderGeometry: design-space triangles mapped through the letterbox into
// the pixels of the window or the offscreen surface. Runs of triangles with the same texture and
// blending are sent to SDL in one call.
#include "engine/platform.h"
#include "engine/sdl.h"

#include <SDL.h>
#include <utility>
#include <vector>

namespace eng::sdl {

class SdlRenderer : public Renderer {
public:
    SdlRenderer(SDL_Renderer* r, Size design) : renderer_(r), design_(design) {}
    void beginFrame(Color4B clear) override;
    void drawTriangles(const Texture* texture, const Vertex* v, int count, BlendMode blend) override;
    void endFrame() override;

    // The mapping of the frame being drawn (or of the last one).
    const Letterbox& letterbox() const { return box_; }
    // Recomputes the mapping from the current output size.
    void updateLetterbox();
    bool frameDrawn() const { return drawn_; }
    void clearFrameDrawn() { drawn_ = false; }
    // Real time spent drawing (beginFrame to endFrame) since the last call.
    double takeDrawSeconds() { return std::exchange(drawSeconds_, 0.0); }

private:
    void flush();
    SDL_Renderer* renderer_;
    Size design_;
    Letterbox box_;
    std::vector<SDL_Vertex> batch_;
    SDL_Texture* batchTexture_ = nullptr;
    BlendMode batchBlend_ = BlendMode::Alpha;
    bool drawn_ = false;
    uint64_t frameStart_ = 0;
    double drawSeconds_ = 0;
};

} // namespace eng::sdl
