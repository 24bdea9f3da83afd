#pragma once
// eng::Renderer on SDL_RenderGeometry: design-space triangles mapped through the letterbox into
// the pixels of the window or the offscreen surface. Runs of triangles with the same texture and
// blending are sent to SDL in one call. A window's frames are drawn into a texture of the
// window's pixel size and copied to the screen when presented, so that the last frame can be
// read back at any time.
#include "backends/sdl/sdl_texture.h"
#include "backends/sdl/soft_raster.h"
#include "engine/platform.h"
#include "engine/sdl.h"

#include <SDL.h>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace eng::sdl {

class SdlRenderer : public Renderer {
public:
    // `surface`: the offscreen frame that `r` draws into (null for a window). `keepFrame`: a
    // window's frames are drawn into a picture kept for read-back (SdlOptions::keepFrame).
    SdlRenderer(SDL_Renderer* r, bool window, SDL_Surface* surface = nullptr, bool keepFrame = true)
        : renderer_(r), window_(window), keepFrame_(keepFrame), surface_(surface) {}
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
    // How one call's triangles are drawn: from which texture, by whom, with which blending.
    struct Call {
        const SdlTexture* picture = nullptr; // null: plain colour
        SDL_Texture* texture = nullptr;      // what SDL draws from: the picture's, or a tinted copy
        bool textured = false;               // the picture has a texture
        bool whiten = false;                 // the copy holds the colour: the vertices go white
        const SDL_Surface* own = nullptr;    // offscreen: the pixels our rasteriser draws from
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    };
    // Where two triangles go: nowhere (cut away with the clear space), a plain fill, our
    // rasteriser, or SDL's batch.
    enum class QuadOutput { Nothing, Fill, Rasteriser, Batch };
    struct Quad {
        SDL_Vertex q[6];       // in pixels
        int corners[4] = {};   // of a rectangle: indices into q, top-left, top-right, bottom-right, bottom-left
        bool rectangle = false, oneToOne = false;
        QuadOutput output = QuadOutput::Batch;
    };
    Call prepareCall(const Texture* texture, const Vertex* v, int count, BlendMode blend) const;
    SDL_Vertex toPixels(const Vertex& in, bool white) const;
    // Whether two triangles make an axis-aligned rectangle, cut to the picture's ink and put on
    // pixel edges, and which output draws them.
    Quad classifyQuad(const Call& call, const Vertex* v) const;
    void rasteriseQuad(const Call& call, const Quad& quad, const Vertex* v);
    void rasteriseTriangles(const Call& call, const Vertex* in, int n);
    void batchQuad(const Call& call, Quad& quad);
    void batchTriangles(const Call& call, const SDL_Vertex* q, int n);
    void flush();
    // Fills the design area with the frame's clear colour before the first drawing, unless that
    // drawing is an opaque picture covering the whole area (the triangles about to be drawn).
    void clearIfPending(const Texture* texture, const Vertex* v, int count, SDL_BlendMode mode);
    // Before triangles SDL draws: starts a new run unless the current one has the same texture
    // and blending (what our rasteriser holds is drawn first).
    void useBatch(SDL_Texture* texture, SDL_BlendMode blend);
    // Triangles our rasteriser draws, from `pixels` (what SDL holds is drawn first).
    void addOwn(const SDL_Surface* pixels, SDL_BlendMode blend, const SDL_Vertex* v, int count);
    void fillRectangle(const SDL_Vertex& topLeft, const SDL_Vertex& bottomRight);
    bool prepareTarget();
    SDL_Renderer* renderer_;
    bool window_;
    bool keepFrame_;
    SDL_Surface* surface_;          // offscreen frame, or null
    SDL_Texture* target_ = nullptr; // window frames kept; null: drawn straight to the output
    SDL_Rect clip_{};               // the design area in pixels
    Color4B clearColour_;
    bool clearPending_ = false;
    Size design_{640, 1136};
    Letterbox box_;
    std::vector<SDL_Vertex> batch_;
    std::vector<int> indices_;
    SDL_Texture* batchTexture_ = nullptr;
    SDL_BlendMode batchBlend_ = SDL_BLENDMODE_BLEND;
    std::unique_ptr<Rasteriser> rasteriser_; // offscreen, made on first use
    bool drawn_ = false;
    uint64_t frameStart_ = 0;
    double drawSeconds_ = 0, presentSeconds_ = 0;
};

} // namespace eng::sdl
