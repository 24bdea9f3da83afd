// The null platform: pictures known by their size only, fixed text metrics, no drawing.
#include "engine/headless.h"
#include "engine/label.h"

namespace eng {

namespace {

// Stands in for pictures and fonts with numbers alone: a picture keeps just the width and height
// read from its bytes, and text is measured from the font size without opening a font.
class SizedTexture final : public Texture {
public:
    SizedTexture(int w, int h) : w_(w), h_(h) {}
    int width() const override { return w_; }
    int height() const override { return h_; }

private:
    int w_, h_;
};

} // namespace

Ptr<Texture> NullPlatform::loadTexture(const std::string& path, const std::vector<uint8_t>& bytes) {
    (void)path;
    int w = 0, h = 0;
    // Bytes whose size cannot be read give a null texture.
    if (!readImageSize(bytes, w, h)) return nullptr;
    return std::make_shared<SizedTexture>(w, h);
}

float NullPlatform::advance(const FontSpec& f, char32_t cp) {
    if (cp == U'\n') return 0;
    // At size 24 a wide letter advances 24, any other 12.
    return isWideCodepoint(cp) ? f.size : f.size / 2;
}

FontMetrics NullPlatform::metrics(const FontSpec& f) {
    FontMetrics m;
    m.ascent = f.size;
    m.descent = f.size / 4;
    // Equals ascent plus descent: 24 + 6 = 30 at size 24.
    m.lineHeight = f.size * 1.25f;
    return m;
}

} // namespace eng
