// Sprites: the picture's size as the content size, one warning for a missing or bad picture,
// and the two textured triangles they draw. Colour layers draw plain triangles.
#include "fixture.h"
#include "pictures.h"

namespace eng::testing {
namespace {

// Runs sprites and a colour layer against a headless engine whose asset folder holds two good
// pictures and a broken one. The pictures are written before the engine is made, and sprites name
// them by a path relative to that folder. Drawing is checked by visiting a node with a recording
// renderer and reading back its batches, so no window is needed.
class SpriteTest : public ::testing::Test {
protected:
    SpriteTest() : assets_("sprites") {
        assets_.write("Images/hero.png", pngBytes(48, 32));
        assets_.write("Images/photo.jpg", jpegBytes(20, 10));
        assets_.write("Images/broken.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'});
        HeadlessOptions o;
        o.assets = assets_.path();
        engine_ = makeHeadlessEngine(o);
    }
    // Declared before engine_ and so destroyed after it: the folder outlasts the engine that reads
    // from it.
    TempFolder assets_;
    std::unique_ptr<Engine> engine_;
};

TEST_F(SpriteTest, ContentSizeIsThePictureSize) {
    auto s = Sprite::create("Images/hero.png");
    ASSERT_TRUE(s && s->texture());
    EXPECT_EQ(s->getContentSize(), Size(48, 32));
    s->setTexture("Images/photo.jpg");
    EXPECT_EQ(s->getContentSize(), Size(20, 10));
    EXPECT_EQ(s->getTexturePath(), "Images/photo.jpg");
    s->setTextureRect({2, 2, 8, 4});
    EXPECT_EQ(s->getContentSize(), Size(8, 4));
    // The same picture is loaded once.
    auto again = Sprite::create("Images/hero.png");
    EXPECT_EQ(again->texture(), Sprite::create("Images/hero.png")->texture());
}

TEST_F(SpriteTest, MissingOrBadPictureGivesAnEmptySpriteAndOneWarning) {
    for (const char* path : {"Images/nothing.png", "Images/broken.png"}) {
        SCOPED_TRACE(path);
        LogCapture logs;
        auto a = Sprite::create(path);
        // The second sprite asks for the same failed path, so the single line expected below shows
        // that a failure is reported per path, not per sprite.
        auto b = Sprite::create(path);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->texture(), nullptr);
        EXPECT_EQ(a->getContentSize(), Size(0, 0));
        ASSERT_EQ(logs.lines().size(), 1u);
        EXPECT_NE(logs.lines()[0].find(path), std::string::npos);
        RecordingRenderer r;
        a->visit(r, DrawState{});
        EXPECT_TRUE(r.batches.empty());
    }
}

TEST_F(SpriteTest, DrawsTwoTexturedTrianglesWithItsTransformColourAndFlips) {
    auto s = Sprite::create("Images/hero.png");
    s->setPosition(100, 200); // the centre: anchor (0.5, 0.5)
    s->setColor({255, 128, 0});
    s->setOpacity(51);
    RecordingRenderer r;
    s->visit(r, DrawState{});
    ASSERT_EQ(r.batches.size(), 1u);
    const auto& v = r.batches[0].vertices;
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(r.batches[0].texture, s->texture().get());
    // Lower-left, lower-right, upper-left, upper-left, lower-right, upper-right.
    EXPECT_EQ(v[0].pos, Vec2(76, 184));
    EXPECT_EQ(v[5].pos, Vec2(124, 216));
    EXPECT_EQ(v[0].uv, Vec2(0, 1)); // picture rows run downwards
    EXPECT_EQ(v[5].uv, Vec2(1, 0));
    EXPECT_EQ(v[0].color, Color4B(255, 128, 0, 51));

    s->setFlippedX(true);
    s->setTextureRect({12, 8, 24, 16});
    // This ends the life of the vertices v refers to; from here on f is the one to read.
    r.batches.clear();
    s->visit(r, DrawState{});
    const auto& f = r.batches[0].vertices;
    EXPECT_EQ(f[0].pos, Vec2(88, 192));
    // Columns 12 to 36 of 48 give u from 0.25 to 0.75. The flip swaps the two ends of u and leaves
    // the positions alone, so the lower-left corner takes 0.75.
    EXPECT_EQ(f[0].uv, Vec2(0.75f, 0.75f));
    EXPECT_EQ(f[5].uv, Vec2(0.25f, 0.25f));
}

TEST_F(SpriteTest, LayerColorDrawsPlainTrianglesOverItsSize) {
    auto l = LayerColor::create({10, 20, 30, 255}, 100, 50);
    // The position is the layer's lower-left corner, not its centre, so the far corner lies at (5
    // + 100, 5 + 50).
    l->setPosition(5, 5);
    RecordingRenderer r;
    l->visit(r, DrawState{});
    ASSERT_EQ(r.batches.size(), 1u);
    EXPECT_EQ(r.batches[0].texture, nullptr);
    EXPECT_EQ(r.batches[0].vertices[0].pos, Vec2(5, 5));
    EXPECT_EQ(r.batches[0].vertices[5].pos, Vec2(105, 55));
    EXPECT_EQ(r.batches[0].vertices[0].color, Color4B(10, 20, 30, 255));
}

} // namespace
} // namespace eng::testing
