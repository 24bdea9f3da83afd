#pragma once
// The SDL2 backend: a real window for desktop play, or an offscreen software surface for
// pictures without any display. The game's main makes the engine here and runs the window loop;
// nothing else in the game sees SDL. See engine/backends/sdl/README.md.
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct SdlOptions {
    bool offscreen = false;               // true: draw into a software surface, no display needed
    std::string title = "My Game";        // window title
    std::string assets;                   // asset root (fonts, pictures, sounds are read from here)
    std::vector<std::string> searchPaths; // further asset folders, looked up after `assets`
    std::string writable;                 // writable folder (empty: the XDG data folder of `name`)
    std::string name = "game";            // the app's folder name
    int width = 0, height = 0;            // window size in screen units, or the surface size in
                                          // pixels when offscreen (0: fit the display's usable
                                          // height; offscreen 640 x 1136)
    bool vsync = true;
    // A window draws each frame into a picture of its own, copied to the output when presented,
    // so that the last frame can be read back at any time. false: frames are drawn straight to
    // the output (a page, where binding a picture as WebGL's target waits for the GPU each frame).
    bool keepFrame = true;
    bool audio = true; // false, or offscreen: silent recording audio
    std::string icon;  // asset path of the window's icon (a PNG); empty: SDL's default
    // Where the window keeps the player's fullscreen choice (F11, Alt+Enter) for the next start;
    // empty: the choice lasts until the window closes.
    std::string windowStateFile;
    // A host with a text field of its own (a page's HTML input) takes text input in SDL's place:
    // called as an edit box opens (with its box in design units) and closes.
    std::function<void(bool on, Rect area)> textInput;
    // Asset path of a list of the code points of the whole faces (glyph_list.h), for a host whose
    // fonts are cut down until it fetches the whole ones (a page): whether a letter can be drawn
    // is answered from it for the faces it names. Empty: every face answers for itself.
    std::string glyphList;
};

// Why the backend could not start. A missing display exits with status kNoDisplayStatus.
struct SdlError {
    int exitStatus = 0;
    std::string message;
};
inline constexpr int kNoDisplayStatus = 2;

// An engine on the SDL backend with the platform, the system clock, the asset files and audio
// set. Store, settings, host, ads and addresses are the caller's to set. Null (and the reason in
// `error`, also logged) when it cannot start.
std::unique_ptr<Engine> makeSdlEngine(const SdlOptions& options, SdlError* error = nullptr);

// Music and effects through SDL2_mixer on the default sound device, reading sounds through
// `files`; null (and the reason in `why`) when there is no device. makeSdlEngine falls back to
// silent recording audio then, and says so once in the log.
std::unique_ptr<Audio> openSdlAudio(Files& files, std::string* why = nullptr);

struct RunOptions {
    bool stats = false;     // print update and draw time per frame at exit
    uint64_t maxFrames = 0; // stop after this many game frames (0: until the window closes)
    // Sees every event the loop takes from the platform, just before the loop handles it (a
    // recorder of the session, say); the director's frame count tells which frame it is for.
    std::function<void(const InputEvent&)> onInput;
};

// The window loop: polls input into the director, steps fixed 1/60 s frames against real time,
// presents, and runs the life cycle (focus lost or minimised: background; restored: foreground;
// closed: background, then return). F11 and Alt+Enter switch fullscreen (letterboxed as the
// window is) and never reach the game. Returns the exit status for main.
int runWindow(Engine& engine, const RunOptions& options = {});

// Whether the current engine's window fills the screen; false offscreen.
bool isFullscreen();

// The last drawn frame of the current engine's SDL backend, as RGBA rows top to bottom.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    Color4B at(int x, int y) const;
    // A w x h picture whose pixel (x, y) (y down) is colorAt(x, y).
    static Picture make(int w, int h, const std::function<Color4B(int x, int y)>& colorAt);
};
std::optional<Picture> captureFrame();
// Writes the last drawn frame as PNG; false (and a log line) when that fails.
bool savePng(const std::string& path);
// Writes any picture as PNG (tools and tests make their pictures with it).
bool writePng(const Picture& picture, const std::string& path);

// How the design area maps to pixels: uniform scale, centred, bars where the aspect differs.
struct Letterbox {
    float scale = 1, offsetX = 0, offsetY = 0; // pixels
    Size design{640, 1136};
    static Letterbox fit(int pixelWidth, int pixelHeight, Size design = {640, 1136});
    Vec2 toPixels(Vec2 designPos) const; // y up in, y down out
    Vec2 toDesign(Vec2 pixelPos) const;
};

// The face a font file resolves to: the file opened, its face index and its family and style
// names. A missing game font falls back to the Noto Sans CJK SC face of the system collection.
struct FontFace {
    std::string file;
    int index = 0;
    std::string family, style;
};
// `path` is a font file on disk, or empty for the system font. Empty family when nothing opens.
// The current engine remembers each answer until forgetFontFaces().
FontFace resolveFontFace(const std::string& path);
// Forgets the answers resolveFontFace gave, for font files that were replaced.
void forgetFontFaces();

} // namespace eng
