// The null platform's glyph coverage: each font file's character map read with FreeType, the
// library SDL_ttf draws with, from the same face the window opens (in a collection, the Simplified
// Chinese one).
#include "engine/files.h"
#include "engine/headless.h"
#include "engine/log.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <string_view>

namespace eng {

namespace {

constexpr std::string_view kCjkFamily = "Noto Sans CJK SC";

} // namespace

class NullPlatform::FontFiles {
public:
    FontFiles() = default;
    FontFiles(const FontFiles&) = delete;
    FontFiles& operator=(const FontFiles&) = delete;
    ~FontFiles() {
        for (auto& [file, face] : faces_)
            if (face) FT_Done_Face(face);
        if (library_) FT_Done_FreeType(library_);
    }

    // The face of the asset `fontFile`; null when it is missing or does not open (said once).
    FT_Face face(const std::string& fontFile) {
        if (auto it = faces_.find(fontFile); it != faces_.end()) return it->second;
        FT_Face face = open(fontFile);
        faces_[fontFile] = face;
        return face;
    }

private:
    FT_Face open(const std::string& fontFile) {
        Engine* current = Engine::current();
        const std::string path =
            current && current->hasFiles() ? current->files().fullPath(fontFile) : std::string{};
        if (path.empty()) {
            log::warn("text: font '{}' is missing; its letters are taken as drawable", fontFile);
            return nullptr;
        }
        if (!library_ && FT_Init_FreeType(&library_) != 0) {
            library_ = nullptr;
            log::warn("text: FreeType did not start; the letters of '{}' are taken as drawable", fontFile);
            return nullptr;
        }
        FT_Face first = nullptr;
        if (FT_New_Face(library_, path.c_str(), 0, &first) != 0) {
            log::warn("text: font '{}' does not open; its letters are taken as drawable", path);
            return nullptr;
        }
        // A collection: its Simplified Chinese face, as the window takes it.
        for (FT_Long i = 1; i < first->num_faces && !isCjk(first); ++i) {
            FT_Face other = nullptr;
            if (FT_New_Face(library_, path.c_str(), i, &other) != 0) continue;
            if (isCjk(other)) {
                FT_Done_Face(first);
                return other;
            }
            FT_Done_Face(other);
        }
        return first;
    }

    static bool isCjk(FT_Face face) { return face->family_name && face->family_name == kCjkFamily; }

    FT_Library library_ = nullptr;
    std::map<std::string, FT_Face> faces_;
};

NullPlatform::NullPlatform() : fonts_(std::make_unique<FontFiles>()) {}
NullPlatform::~NullPlatform() = default;

bool NullPlatform::hasGlyph(const std::string& fontFile, char32_t cp) {
    if (fontFile.empty()) return true;
    FT_Face face = fonts_->face(fontFile);
    return !face || FT_Get_Char_Index(face, cp) != 0;
}

} // namespace eng
