// Picture sizes from PNG and JPEG headers, and refusal of anything else.
#include "engine/headless.h"
#include "pictures.h"

namespace eng::testing {
namespace {

TEST(ImageSize, ReadsPngAndJpegHeaders) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int w, h;
    };
    const Case cases[] = {
        {"png", pngBytes(37, 19), 37, 19},
        {"large png", pngBytes(4096, 2160), 4096, 2160},
        {"baseline jpeg", jpegBytes(41, 23), 41, 23},
        {"progressive jpeg", jpegBytes(640, 1136, 0xC2), 640, 1136},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both start at -1, which matches no case, so a reader that returns true without storing a
        // size still fails.
        int w = -1, h = -1;
        ASSERT_TRUE(readImageSize(c.bytes, w, h));
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
}

TEST(ImageSize, RefusesWhatIsNotAWholeHeader) {
    auto truncatedPng = pngBytes(10, 10);
    // The first 20 bytes hold the signature, chunk length, IHDR and the width, but stop before the
    // height.
    truncatedPng.resize(20);
    auto truncatedJpeg = jpegBytes(10, 10);
    // 30 of the 105 bytes end inside the quantisation table, before the start of frame with the
    // size.
    truncatedJpeg.resize(30);
    auto zeroWidth = pngBytes(0, 10);
    auto wrongChunk = pngBytes(10, 10);
    wrongChunk[12] = 'X';
    auto hugeLength = jpegBytes(10, 10);
    // Byte 4 is the high byte of the length, so 0x0010 becomes 0xFF10: 65296 bytes in a file of
    // 105.
    hugeLength[4] = 0xFF; // the JFIF segment claims to run past the end
    const std::vector<std::vector<uint8_t>> cases = {
        {},
        {0x89, 'P', 'N'},
        truncatedPng,
        truncatedJpeg,
        zeroWidth,
        wrongChunk,
        hugeLength,
        {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0},
        std::vector<uint8_t>(64, 0xFF),
        {0xFF, 0xD8, 0xFF, 0xD9},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        int w = 7, h = 7;
        EXPECT_FALSE(readImageSize(cases[i], w, h));
    }
}

} // namespace
} // namespace eng::testing
