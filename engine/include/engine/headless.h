#pragma once
// The null backend: no window and no SDL. Fixed text metrics (wide characters advance by the font
// size, others by half; line height 1.25 x size), picture sizes read from the files, a virtual
// clock, a seeded random source and recording services.
#include "engine/engine.h"
#include "engine/image_size.h"
#include "engine/store.h"

#include <cstdint>
#include <memory>
#include <string>

namespace eng {

struct HeadlessOptions {
    std::string assets;          // asset root ("" : no files)
    std::string saveDir;         // store folder ("" : memory store)
    uint64_t seed = 1;
    double clock = 1767225600.0; // start of the virtual wall clock
    std::string storeFile = kDefaultStoreFile; // the store's file in saveDir
    std::string name = "engine";  // names the scratch folder when there is no saveDir
};

class NullPlatform : public Platform {
public:
    NullPlatform();
    ~NullPlatform() override;
    const char* name() const override { return "null"; }
    Ptr<Texture> loadTexture(const std::string& path, const std::vector<uint8_t>& bytes) override;
    float advance(const FontSpec& f, char32_t cp) override;
    FontMetrics metrics(const FontSpec& f) override;
    // Read from the font file itself (FreeType), so the answers are the window's. A font that is
    // missing or does not open has every glyph (one warning per file): a missing asset never
    // refuses a text. The system font (empty path) has every glyph too.
    bool hasGlyph(const std::string& fontFile, char32_t cp) override;

private:
    class FontFiles;
    std::unique_ptr<FontFiles> fonts_;
};

// An engine on the null backend with every service set (recording audio, host, ads, addresses).
std::unique_ptr<Engine> makeHeadlessEngine(const HeadlessOptions& o = {});

} // namespace eng
