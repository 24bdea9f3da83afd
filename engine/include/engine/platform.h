#pragma once
// The one small interface a backend implements (engine/backends/<name>/). The game never sees it.
#include "engine/ref.h"
#include "engine/types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// A picture known to the backend. The null backend knows only its size (read from the file).
class Texture {
public:
    virtual ~Texture() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    const std::string& path() const { return path_; }
    void setPath(std::string p) { path_ = std::move(p); }

private:
    std::string path_;
};

enum class BlendMode { Alpha, Additive };

struct Vertex {
    Vec2 pos;       // design coordinates, y up
    Vec2 uv;        // 0..1, v down (picture rows)
    Color4B color;  // tint and opacity, multiplied with the texel
};

// Draws triangles in design coordinates; the backend maps them through the letterbox.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void beginFrame(Color4B clear) = 0;
    // texture may be null: plain coloured triangles.
    virtual void drawTriangles(const Texture* texture, const Vertex* v, int count, BlendMode blend) = 0;
    virtual void endFrame() = 0;
};

// Emits the rectangle `local` (node space, y up) through `m` as two triangles. `uvTop` is the
// texture coordinate of its top-left corner, `uvBottom` of its bottom-right (swap them per axis to
// mirror); the colour tints every vertex. Without a texture the rectangle is plain colour.
void drawQuad(Renderer& r, const Texture* texture, const Affine& m, const Rect& local, Vec2 uvTop, Vec2 uvBottom,
              Color4B color, BlendMode blend = BlendMode::Alpha);

// Style of a text run.
struct FontSpec {
    std::string file;   // asset path of a TrueType font, or empty for the system font
    float size = 24;
    float outline = 0;  // outline width in design units
    bool operator==(const FontSpec&) const = default;
};

// A drawn glyph: its picture (may be null for blanks) and metrics in design units.
struct Glyph {
    const Texture* texture = nullptr;
    Rect uv;            // in 0..1 of the texture, v down
    float width = 0, height = 0;   // of the picture
    float bearingX = 0, bearingY = 0; // offset of the picture's lower-left from the pen on the baseline
};

struct FontMetrics {
    float ascent = 0, descent = 0, lineHeight = 0;
};

// Input from the platform, in design coordinates.
struct InputEvent {
    enum class Type { TouchDown, TouchMove, TouchUp, TouchCancel, Text, Composition, Key, Quit, Background, Foreground };
    Type type = Type::TouchDown;
    int touchId = 0;
    Vec2 pos;
    std::string text;   // Text: committed UTF-8; Composition: the text being composed
    enum class Key { None, Enter, Backspace, Escape, Space } key = Key::None;
};

class Platform {
public:
    virtual ~Platform() = default;
    virtual const char* name() const = 0;

    // Pictures. Returns null when the bytes are missing or do not decode.
    virtual Ptr<Texture> loadTexture(const std::string& assetPath, const std::vector<uint8_t>& bytes) = 0;
    // Text metrics of the backend (the null backend's are fixed).
    virtual float advance(const FontSpec& f, char32_t cp) = 0;
    virtual FontMetrics metrics(const FontSpec& f) = 0;
    // The drawn glyph; null backend returns an empty glyph.
    virtual Glyph glyph(const FontSpec& f, char32_t cp) { (void)f; (void)cp; return {}; }
    // Whether the font (asset path; empty: the system font) has a glyph of its own for `cp`, so
    // that the letter is not drawn as the font's empty box. Every backend answers from the
    // same faces the window draws with; canDrawText (label.h) asks for a whole text.
    virtual bool hasGlyph(const std::string& fontFile, char32_t cp) = 0;

    // Drawing: null when the backend draws nothing.
    virtual Renderer* renderer() { return nullptr; }
    // Collects the input of the last real-time slice (window backends).
    virtual void pollInput(std::vector<InputEvent>& out) { (void)out; }
    // Turns text input on or off (an edit box opened or closed).
    virtual void setTextInput(bool on, Rect area) { (void)on; (void)area; }
    // Presents the finished frame (window backends).
    virtual void present() {}
};

} // namespace eng
