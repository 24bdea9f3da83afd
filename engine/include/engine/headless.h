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
    const char* name() const override { return "null"; }
    Ptr<Texture> loadTexture(const std::string& path, const std::vector<uint8_t>& bytes) override;
    float advance(const FontSpec& f, char32_t cp) override;
    FontMetrics metrics(const FontSpec& f) override;
};

// An engine on the null backend with every service set (recording audio, host, ads, addresses).
std::unique_ptr<Engine> makeHeadlessEngine(const HeadlessOptions& o = {});

} // namespace eng
