// The system's fonts through fontconfig.
#include "backends/sdl/system_font.h"

#include <fontconfig/fontconfig.h>

namespace eng {

// Asks fontconfig for the installed faces that list this family and style, and takes the first one
// that names a file, together with its index there. FcFontList only lists matches and substitutes
// no nearest font, so an absent family gives an empty result.
FontFace findSystemFace(const std::string& family, const std::string& style) {
    FontFace found;
    if (!FcInit()) return found;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    for (int i = 0; set && i < set->nfont && found.file.empty(); ++i) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
        FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
        // The string belongs to the set, so it is taken over before the set is destroyed.
        found.file = reinterpret_cast<const char*>(file);
        found.index = index;
    }
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

} // namespace eng
