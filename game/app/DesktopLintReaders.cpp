#include "app/DesktopLintReaders.h"

#include "engine/engine.h"
#include "engine/headless.h"
#include "engine/sdl.h"

#include <fmt/format.h>

namespace {

// Pictures decode through the platform of the current engine, or of an offscreen SDL engine made
// for the lint when the first picture needs it: the same decoder the game uses. Without either,
// only the header is read.
class PictureDecoder {
public:
    bool checkedHeadersOnly() const { return headersOnly_; }
    std::string decode(const std::string& path, const std::vector<uint8_t>& bytes) {
        int w = 0, h = 0;
        if (!eng::readImageSize(bytes, w, h)) return "is not a PNG or JPEG picture";
        if (!eng::pictureSizeAllowed(w, h))
            return fmt::format("claims {} x {} pixels, more than a picture may have", w, h);
        start();
        if (!engine_) headersOnly_ = true;
        else if (!engine_->platform().loadTexture(path, bytes)) return "does not decode";
        if (w <= 0 || h <= 0) return "has no pixels";
        return {};
    }

private:
    void start() {
        if (started_) return;
        started_ = true;
        if (!eng::Engine::current()) {
            eng::SdlOptions o;
            o.offscreen = true;
            o.audio = false;
            own_ = eng::makeSdlEngine(o);
        }
        engine_ = eng::Engine::current();
    }
    bool started_ = false, headersOnly_ = false;
    std::unique_ptr<eng::Engine> own_;
    eng::Engine* engine_ = nullptr;
};

} // namespace

LintReaders desktopLintReaders() {
    auto decoder = std::make_shared<PictureDecoder>();
    LintReaders r;
    r.decodePicture = [decoder](const std::string& file, const std::vector<uint8_t>& bytes) {
        return decoder->decode(file, bytes);
    };
    r.checkedHeadersOnly = [decoder] { return decoder->checkedHeadersOnly(); };
    r.fontFamily = [](const std::string& file) {
        const auto face = eng::resolveFontFace(file);
        return face.file == file ? face.family : std::string();
    };
    return r;
}
