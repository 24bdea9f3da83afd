// Which face a font file stands for. The game's text is Simplified Chinese: inside a CJK
// collection, and for the system font, the face is the one whose family is "Noto Sans CJK SC"
// (the collection's first face draws Chinese with Japanese glyph shapes).
#include "backends/sdl/system_font.h"
#include "engine/log.h"
#include "engine/sdl.h"

#include <SDL_ttf.h>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <mutex>

namespace eng {

namespace {

constexpr const char* kCjkFamily = "Noto Sans CJK SC";

struct TtfUse { // TTF_Init and TTF_Quit are counted, so nested uses are fine
    bool ok = TTF_Init() == 0;
    ~TtfUse() {
        if (ok) TTF_Quit();
    }
};

void namesOf(TTF_Font* font, FontFace& f) {
    const char* family = TTF_FontFaceFamilyName(font);
    const char* style = TTF_FontFaceStyleName(font);
    f.family = family ? family : "";
    f.style = style ? style : "";
}

bool readNames(FontFace& f) {
    TTF_Font* font = TTF_OpenFontIndex(f.file.c_str(), 12, f.index);
    if (!font) return false;
    namesOf(font, f);
    TTF_CloseFont(font);
    return true;
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// "heavy" and "bold" font names stand for the Bold face, every other for Regular.
std::string styleForName(const std::string& path) {
    std::string name = lower(std::filesystem::path(path).filename().string());
    return name.find("bold") != std::string::npos || name.find("heavy") != std::string::npos ? "Bold"
                                                                                             : "Regular";
}

// The Noto Sans CJK SC face of a collection, else its first face, with their names; false
// when the file is not a font that opens. (Opening the game's CJK font parses it anew each
// time, some 1.5 ms: the first face is read once.)
bool cjkFace(const std::string& file, FontFace& out) {
    TTF_Font* first = TTF_OpenFontIndex(file.c_str(), 12, 0);
    if (!first) return false;
    out = FontFace{file, 0, {}, {}};
    namesOf(first, out);
    const long faces = TTF_FontFaces(first);
    TTF_CloseFont(first);
    for (long i = 1; i < faces && out.family != kCjkFamily; ++i) {
        FontFace f{file, int(i), {}, {}};
        if (readNames(f) && f.family == kCjkFamily) out = f;
    }
    return true;
}

// Resolution opens files and asks fontconfig: the current engine remembers each answer.
struct KnownFaces {
    std::mutex mutex;
    std::map<std::string, FontFace> faces;
};

} // namespace

void forgetFontFaces() {
    if (Engine* engine = Engine::current()) {
        KnownFaces& known = engine->local<KnownFaces>();
        std::lock_guard lock(known.mutex);
        known.faces.clear();
    }
}

FontFace resolveFontFace(const std::string& path) {
    using Known = KnownFaces;
    Engine* engine = Engine::current();
    Known* known = engine ? &engine->local<Known>() : nullptr;
    std::unique_lock<std::mutex> lock;
    if (known) {
        lock = std::unique_lock(known->mutex);
        if (auto it = known->faces.find(path); it != known->faces.end()) return it->second;
    }

    TtfUse ttf;
    FontFace face;
    std::error_code ec;
    const char* problem = "not found";
    bool named = false; // the names are read
    if (!path.empty() && std::filesystem::is_regular_file(path, ec)) {
        if (!ttf.ok) {
            face.file = path; // said below
        } else if (cjkFace(path, face)) {
            named = true;
        } else {
            // A damaged file is replaced as a missing one is, rather than leaving its texts blank.
            face = FontFace{};
            problem = "is not a font that can be read";
        }
    }
    if (face.file.empty()) {
        face = findSystemFace(kCjkFamily, path.empty() ? "Regular" : styleForName(path));
        if (!path.empty() && !face.file.empty())
            log::warn("font '{}' {}; using {} {} from {}", path, problem, kCjkFamily, styleForName(path), face.file);
    }
    if (face.file.empty() || !ttf.ok || (!named && !readNames(face))) {
        log::error("no font for '{}': install fonts-noto-cjk", path.empty() ? "the system font" : path);
        face = FontFace{};
    }
    if (known) known->faces[path] = face;
    return face;
}

} // namespace eng
