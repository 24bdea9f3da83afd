// The picture cache: pictures in use are shared and always kept; pictures no node uses any more
// are kept up to a budget of pixel bytes, the least recently asked for dropped first.
#include "fixture.h"
#include "pictures.h"

namespace eng::testing {
namespace {

class TextureCacheTest : public ::testing::Test {
protected:
    TextureCacheTest() : assets_("texture-cache") {
        for (const char* name : {"a", "b", "c", "d", "e"}) // 100 x 100: 40,000 bytes each
            assets_.write(std::string("Images/") + name + ".png", pngBytes(100, 100));
        HeadlessOptions o;
        o.assets = assets_.path();
        engine_ = makeHeadlessEngine(o);
        cache().setUnusedBytes(100000); // two and a half of them
    }
    TextureCache& cache() { return engine_->textures(); }
    static std::string path(const char* name) { return std::string("Images/") + name + ".png"; }
    // Asks for a picture and lets it go at once (no node keeps it).
    std::weak_ptr<Texture> askAndDrop(const char* name) { return cache().get(path(name)); }

    TempFolder assets_;
    std::unique_ptr<Engine> engine_;
};

TEST_F(TextureCacheTest, UnusedPicturesStayUpToTheBudgetTheLeastRecentlyAskedForGoFirst) {
    auto a = askAndDrop("a"), b = askAndDrop("b"), c = askAndDrop("c");
    EXPECT_EQ(cache().size(), 3u) << "three unused, 120,000 bytes: trimmed only when the next one loads";
    EXPECT_FALSE(b.expired());
    askAndDrop("a"); // asked again: now b is the least recent
    const auto d = askAndDrop("d");
    // Unused a, b, c were 120,000 bytes when d loaded: b went, which brought them to 80,000.
    EXPECT_TRUE(b.expired());
    EXPECT_FALSE(a.expired());
    EXPECT_FALSE(c.expired());
    EXPECT_EQ(cache().size(), 3u);
    // Asked for again, a dropped picture loads anew; now c is the least recent of a, c, d.
    EXPECT_FALSE(askAndDrop("b").expired());
    EXPECT_TRUE(c.expired());
    EXPECT_FALSE(a.expired());
    EXPECT_FALSE(d.expired());
    EXPECT_EQ(cache().size(), 3u);
}

TEST_F(TextureCacheTest, PicturesInUseAreKeptWhateverTheBudget) {
    cache().setUnusedBytes(0);
    std::vector<Ptr<Sprite>> shown;
    for (const char* name : {"a", "b", "c", "d"})
        shown.push_back(Sprite::create(path(name)));
    EXPECT_EQ(cache().size(), 4u);
    EXPECT_EQ(Sprite::create(path("a"))->texture(), shown[0]->texture()) << "shared while used";
    shown.pop_back(); // d is no longer used: the next load drops it
    std::weak_ptr<Texture> d = cache().get(path("d"));
    (void)d;
    const Ptr<Texture> e = cache().get(path("e"));
    EXPECT_EQ(cache().size(), 4u) << "a, b, c in use and e just loaded";
    for (const auto& s : shown)
        EXPECT_TRUE(s->texture());
}

// A header may claim any size: beyond the limit the picture is refused before it is decoded.
TEST_F(TextureCacheTest, APictureClaimingTooManyPixelsIsRefusedBeforeDecoding) {
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        bool loads;
    } cases[] = {
        {"png 30000 x 30000", pngBytes(30000, 30000), false},
        {"png 8193 x 10", pngBytes(8193, 10), false},
        {"png 5000 x 5000", pngBytes(5000, 5000), false},
        {"jpeg 65535 x 65535", jpegBytes(65535, 65535), false},
        {"png 4096 x 4096", pngBytes(4096, 4096), true},
        {"jpeg 8192 x 100", jpegBytes(8192, 100), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string("Images/") + c.name + (c.name[0] == 'p' ? ".png" : ".jpg");
        assets_.write(file, c.bytes);
        LogCapture log;
        const Ptr<Texture> t = cache().get(file);
        EXPECT_EQ(t != nullptr, c.loads);
        EXPECT_EQ(log.count("picture too large"), c.loads ? 0u : 1u);
        cache().get(file);
        EXPECT_EQ(log.count("picture too large"), c.loads ? 0u : 1u) << "said once per path";
    }
}

} // namespace
} // namespace eng::testing
