#pragma once
// The SDL platform: a resizable window with an accelerated (or software) renderer, or an
// offscreen software surface; the renderer, fonts, pictures and input of the backend.
#include "backends/sdl/font_library.h"
#include "backends/sdl/glyph_list.h"
#include "backends/sdl/sdl_input.h"
#include "backends/sdl/sdl_renderer.h"
#include "engine/platform.h"
#include "engine/sdl.h"

#include <SDL.h>
#include <memory>
#include <optional>

namespace eng::sdl {

class SdlPlatform : public Platform {
public:
    // Null (and the reason in `error`) when no window or surface can be made.
    static std::unique_ptr<SdlPlatform> create(const SdlOptions& o, SdlError* error);
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    const char* name() const override { return "sdl"; }
    Ptr<Texture> loadTexture(const std::string& assetPath, const std::vector<uint8_t>& bytes) override;
    float advance(const FontSpec& f, char32_t cp) override { return fonts_->advance(f, cp); }
    FontMetrics metrics(const FontSpec& f) override { return fonts_->metrics(f); }
    Glyph glyph(const FontSpec& f, char32_t cp) override;
    // From the whole faces' list when the options name one and it names the face, else from the
    // face that draws the font.
    bool hasGlyph(const std::string& fontFile, char32_t cp) override;
    Renderer* renderer() override { return renderer_.get(); }
    void pollInput(std::vector<InputEvent>& out) override;
    void setTextInput(bool on, Rect area) override;
    void present() override;

    bool offscreen() const { return surface_ != nullptr; }
    // The window's icon from PNG bytes; false when they do not decode.
    bool setIcon(const std::vector<uint8_t>& png);
    // Fullscreen on the desktop's own resolution, or back to the window; kept in the window's
    // state file when there is one.
    void setFullscreen(bool on);
    bool isFullscreen() const;
    SdlRenderer& sdlRenderer() { return *renderer_; }
    FontLibrary& fonts() { return *fonts_; }
    // The pixels of the last drawn frame.
    std::optional<Picture> capture();

private:
    SdlPlatform() = default;
    InputGeometry geometry() const;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr; // offscreen target
    SDL_Renderer* sdl_ = nullptr;
    bool videoStarted_ = false;
    std::unique_ptr<SdlRenderer> renderer_;
    std::unique_ptr<FontLibrary> fonts_;
    InputTranslator input_;
    bool textInput_ = false;
    std::string stateFile_;
    std::function<void(bool, Rect)> textInputHook_;
    std::string glyphListPath_;
    std::optional<GlyphList> glyphList_; // read on the first question
};

} // namespace eng::sdl
