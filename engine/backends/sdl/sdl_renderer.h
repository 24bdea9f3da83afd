#pragma once
// eng::Renderer on SDL_RenderGeometry: design-space triangles mapped through the letterbox into
// the pixels of the window or the offscreen surface. Runs of triangles with the same texture and
// blending are sent to SDL in one call. A window's frames are drawn into a texture of the
// window's pixel size and copied to the screen when presented, so that the last frame can be
// read back at any time.
#include "engine/platform.h"
#include "engine/sdl.h"

#include <SDL.h>
#include <optional>
#include <utility>
#include <vector>

namespace eng::sdl {

class SdlRenderer : public Renderer {
public:
    SdlRenderer(SDL_Renderer* r, bool window) : renderer_(r), window_(window) {}
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;
    void beginFrame(Color4B clear) override;
    void drawTriangles(const Texture* texture, const Vertex* v, int count, BlendMode blend) override;
    void endFrame() override;

    // The mapping of the frame being drawn (or of the last one).
    const Letterbox& letterbox() const { return box_; }
    // Recomputes the mapping from the current output size.
    void updateLetterbox();
    // Shows the frame drawn since the last call in the window (nothing new: nothing to do).
    void present();
    // The pixels of the last drawn frame, RGBA rows top to bottom.
    std::optional<Picture> capture();
    // Real time spent drawing (beginFrame to endFrame) and presenting since the last call.
    double takeDrawSeconds() { return std::exchange(drawSeconds_, 0.0); }
    double takePresentSeconds() { return std::exchange(presentSeconds_, 0.0); }

private:
    void flush();
    void fillRectangle(const SDL_Vertex& topLeft, const SDL_Vertex& bottomRight);
    bool prepareTarget();
    SDL_Renderer* renderer_;
    bool window_;
    SDL_Texture* target_ = nullptr; // window frames; null: drawn straight to the output
    Size design_{640, 1136};
    Letterbox box_;
    std::vector<SDL_Vertex> batch_;
    std::vector<int> indices_;
    SDL_Texture* batchTexture_ = nullptr;
    SDL_BlendMode batchBlend_ = SDL_BLENDMODE_BLEND;
    bool drawn_ = false;
    uint64_t frameStart_ = 0;
    double drawSeconds_ = 0, presentSeconds_ = 0;
};

} // namespace eng::sdl
