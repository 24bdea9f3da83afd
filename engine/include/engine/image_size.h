#pragma once
// A picture's pixel size from the first bytes of a PNG or JPEG file, without decoding it.
#include <cstdint>
#include <vector>

namespace eng {

// False when the bytes are neither a PNG nor a JPEG with a readable size.
bool readImageSize(const std::vector<uint8_t>& bytes, int& w, int& h);

// Pictures larger than this are refused before they are decoded: a header may claim any size,
// and decoding 30,000 × 30,000 pixels takes gigabytes before it fails.
inline constexpr int MAX_PICTURE_SIDE = 8192;
inline constexpr int64_t MAX_PICTURE_PIXELS = int64_t{4096} * 4096;
inline bool pictureSizeAllowed(int w, int h) {
    return w > 0 && h > 0 && w <= MAX_PICTURE_SIDE && h <= MAX_PICTURE_SIDE &&
           int64_t{w} * h <= MAX_PICTURE_PIXELS;
}

} // namespace eng
