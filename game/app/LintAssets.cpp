// The asset checks of the content lint: the files of the asset catalogue (what the game's code
// asks for), and for every asked-for asset that it exists and decodes: pictures and fonts through
// the platform's readers (the backend's own), particle definitions through the engine's parser
// (and their pictures), sounds as MP3 frame streams, and the settings file through the settings
// reader.
#include "app/LintSupport.h"

#include "engine/particles.h"
#include "engine/settings.h"

#include <filesystem>
#include <map>
#include <memory>

namespace lint {

namespace {

// The face every font must open as.
const std::string kChineseFamily = "Noto Sans CJK SC";

// ------------------------------------------------------------------ decoding

// What decoding a picture file said; nothing when the file is missing.
std::optional<std::string> pictureVerdict(const LintReaders& readers, const std::string& full) {
    std::error_code ec;
    const auto canonical = std::filesystem::canonical(full, ec);
    if (ec) return std::nullopt;
    const auto size = std::filesystem::file_size(canonical, ec);
    const auto stamp = std::filesystem::last_write_time(canonical, ec).time_since_epoch().count();
    const std::string key =
        canonical.string() + '|' + std::to_string(size) + '|' + std::to_string(static_cast<long long>(stamp));
    if (readers.remembered)
        if (auto it = readers.remembered->find(key); it != readers.remembered->end()) return it->second;
    const auto text = readFile(full);
    if (!text) return std::nullopt;
    std::string verdict = readers.decodePicture(full, std::vector<uint8_t>(text->begin(), text->end()));
    if (readers.remembered) (*readers.remembered)[key] = verdict;
    return verdict;
}

// An MPEG audio layer III stream: an optional ID3v2 tag, frames back to back to the end, an
// optional ID3v1 tag. Empty when it reads; else why not. `seconds` is its length.
std::string readMp3(const std::vector<uint8_t>& b, double& seconds) {
    size_t pos = 0, end = b.size();
    if (end >= 10 && b[0] == 'I' && b[1] == 'D' && b[2] == '3') {
        const size_t size = (size_t(b[6] & 0x7f) << 21) | (size_t(b[7] & 0x7f) << 14) | (size_t(b[8] & 0x7f) << 7) |
                            size_t(b[9] & 0x7f);
        pos = 10 + size + ((b[5] & 0x10) ? 10 : 0);
    }
    if (end >= 128 && b[end - 128] == 'T' && b[end - 127] == 'A' && b[end - 126] == 'G') end -= 128;
    static const int kRate1[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static const int kRate2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    static const int kSampleRate[] = {44100, 48000, 32000};
    int frames = 0;
    seconds = 0;
    while (pos < end) {
        if (end - pos < 4) return "cut short after " + std::to_string(frames) + " frames";
        const uint32_t h = (uint32_t(b[pos]) << 24) | (uint32_t(b[pos + 1]) << 16) | (uint32_t(b[pos + 2]) << 8) | b[pos + 3];
        const int version = (h >> 19) & 3;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
        const int layer = (h >> 17) & 3;    // 1 layer III
        const int rateIndex = (h >> 12) & 15;
        const int srIndex = (h >> 10) & 3;
        if ((h >> 21) != 0x7ff || version == 1 || layer != 1 || rateIndex == 0 || rateIndex == 15 || srIndex == 3)
            return "not an MP3 stream at byte " + std::to_string(pos);
        const bool mpeg1 = version == 3;
        const int sampleRate = kSampleRate[srIndex] / (mpeg1 ? 1 : version == 2 ? 2 : 4);
        const int bitRate = (mpeg1 ? kRate1 : kRate2)[rateIndex] * 1000;
        const size_t length = size_t((mpeg1 ? 144 : 72) * bitRate / sampleRate) + ((h >> 9) & 1);
        if (pos + length > end) return "cut short in frame " + std::to_string(frames + 1);
        pos += length;
        ++frames;
        seconds += (mpeg1 ? 1152.0 : 576.0) / sampleRate;
    }
    if (frames == 0) return "holds no MP3 frames";
    return {};
}

// The content of a requested asset; a missing one is reported and gives nothing.
std::optional<std::string> readRequested(Report& report, const AssetRequest& r) {
    auto text = readFile(report.full(r.path));
    if (!text) report.error(r.file, r.line, r.path + " is missing (" + r.why + ")");
    return text;
}

void checkPicture(Report& report, const LintReaders& readers, const AssetRequest& r) {
    if (!readers.decodePicture) {
        readRequested(report, r); // it must exist at least
        return;
    }
    const auto verdict = pictureVerdict(readers, report.full(r.path));
    if (!verdict) report.error(r.file, r.line, r.path + " is missing (" + r.why + ")");
    else if (!verdict->empty()) report.error(r.file, r.line, r.path + " " + *verdict + " (" + r.why + ")");
}

void checkSound(Report& report, const AssetRequest& r) {
    const auto bytes = readRequested(report, r);
    if (!bytes) return;
    double seconds = 0;
    const std::string why = readMp3(std::vector<uint8_t>(bytes->begin(), bytes->end()), seconds);
    if (!why.empty()) report.error(r.file, r.line, r.path + " is " + why + " (" + r.why + ")");
}

void checkParticles(Report& report, const LintReaders& readers, const AssetRequest& r) {
    const auto xml = readRequested(report, r);
    if (!xml) return;
    std::string error;
    auto def = eng::parseParticleDefinition(*xml, &error);
    if (!def) {
        report.error(r.file, r.line, r.path + " does not read as a particle definition: " + error);
        return;
    }
    if (def->texture.empty()) {
        report.error(r.file, r.line, r.path + " names no particle picture");
        return;
    }
    checkPicture(report, readers, {def->texture, assets::Kind::Picture, r.path, 1, "the picture of " + r.path});
}

void checkFont(Report& report, const LintReaders& readers, const AssetRequest& r) {
    const std::string full = report.full(r.path);
    if (!std::filesystem::exists(full)) {
        report.error(r.file, r.line, r.path + " is missing (" + r.why + ")");
        return;
    }
    if (!readers.fontFamily) return;
    const std::string family = readers.fontFamily(full);
    if (family.empty())
        report.error(r.file, r.line, r.path + " does not open as a font (" + r.why + ")");
    // Chinese must draw with Simplified Chinese glyph shapes: a collection's Japanese or Korean
    // face has the same characters with other forms.
    else if (family != kChineseFamily)
        report.error(r.file, r.line,
                     r.path + " is the face \"" + family + "\", not \"" + kChineseFamily + "\" (" + r.why + ")");
}

void checkSettings(Report& report, const AssetRequest& r) {
    const auto text = readRequested(report, r);
    if (!text) return;
    eng::Settings settings;
    if (settings.mergeIni(*text, r.path)) return;
    // The reader names the first bad line only in the log; find each one to report it in place.
    const auto lines = CSVLoader::split(*text, "\n");
    for (size_t i = 0; i < lines.size(); ++i) {
        eng::Settings one;
        if (!one.mergeIni(lines[i] + "\n", r.path))
            report.error(r.path, static_cast<int>(i) + 1, "this line of the settings does not read");
    }
}

} // namespace

void requestFixedAssets(Requests& requests, const std::vector<assets::Asset>& catalogue) {
    for (const assets::Asset& a : catalogue) requests.fixed(a);
}

void checkAssets(Report& report, const Requests& requests, const LintReaders& readers) {
    for (const AssetRequest& r : requests.all()) {
        switch (r.kind) {
        case assets::Kind::Picture: checkPicture(report, readers, r); break;
        case assets::Kind::Particles: checkParticles(report, readers, r); break;
        case assets::Kind::Music:
        case assets::Kind::Effect: checkSound(report, r); break;
        case assets::Kind::Font: checkFont(report, readers, r); break;
        case assets::Kind::Settings: checkSettings(report, r); break;
        }
    }
    if (!readers.decodePicture)
        report.warning("Images", 1, "this platform reads no pictures: they were only checked to exist");
    else if (readers.checkedHeadersOnly && readers.checkedHeadersOnly())
        report.warning("Images", 1, "no picture decoder could start: some pictures were checked by their headers only");
    if (!readers.fontFamily) report.warning("fonts", 1, "this platform opens no fonts: they were only checked to exist");
}

} // namespace lint
