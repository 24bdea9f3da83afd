// Picture sizes from the first bytes of PNG and JPEG files, without decoding them.
#include "engine/image_size.h"

#include <cstddef>

namespace eng {

namespace {

uint32_t be32(const std::vector<uint8_t>& b, std::size_t at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

uint32_t be16(const std::vector<uint8_t>& b, std::size_t at) {
    return (uint32_t{b[at]} << 8) | b[at + 1];
}

// Signature, then the IHDR chunk first: length, "IHDR", width, height (big-endian).
bool pngSize(const std::vector<uint8_t>& b, int& w, int& h) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (b.size() < 24) return false;
    for (int i = 0; i < 8; ++i)
        if (b[static_cast<std::size_t>(i)] != sig[i]) return false;
    if (b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R') return false;
    const uint32_t pw = be32(b, 16), ph = be32(b, 20);
    if (pw == 0 || ph == 0 || pw > 0x7FFFFFFF || ph > 0x7FFFFFFF) return false;
    w = static_cast<int>(pw);
    h = static_cast<int>(ph);
    return true;
}

// Walks the marker segments up to the first start-of-frame, which holds height and width.
bool jpegSize(const std::vector<uint8_t>& b, int& w, int& h) {
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return false;
    std::size_t at = 2;
    while (at + 4 <= b.size()) {
        if (b[at] != 0xFF) return false;
        const uint8_t marker = b[at + 1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // no length
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return false; // end of image or scan before any frame
        const std::size_t length = be16(b, at + 2);
        if (length < 2) return false;
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 7 || at + 9 > b.size()) return false;
            const uint32_t fh = be16(b, at + 5), fw = be16(b, at + 7);
            if (fw == 0 || fh == 0) return false;
            w = static_cast<int>(fw);
            h = static_cast<int>(fh);
            return true;
        }
        at += 2 + length;
    }
    return false;
}

} // namespace

bool readImageSize(const std::vector<uint8_t>& bytes, int& w, int& h) {
    return pngSize(bytes, w, h) || jpegSize(bytes, w, h);
}

} // namespace eng
