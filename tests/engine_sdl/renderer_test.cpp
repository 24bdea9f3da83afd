// The renderer on its own: blending modes, plain colour, and pictures from bytes.
#include "offscreen_fixture.h"

#include <fstream>
#include <iterator>

namespace eng::testing {
namespace {

using Rendering = Offscreen;

TEST_F(Rendering, AlphaAndAdditiveBlendingOfPicturesAndPlainColour) {
    // White leaves the tint as it is, so textured and plain quads follow the same sums.
    makePicture("white.png", 8, 8, [](int, int) { return Color4B{255, 255, 255, 255}; });
    Ptr<Texture> white = engine_->textures().get("white.png");
    ASSERT_TRUE(white);
    Renderer& r = *engine_->platform().renderer();
    const Color4B grey{50, 50, 50, 255};
    struct Case {
        const Texture* texture;
        Color4B color;
        BlendMode blend;
        // With a = alpha / 255, Alpha gives colour * a + grey * (1 - a) and Additive gives colour
        // * a + grey. Red 250 at alpha 128 becomes 125 + 25 = 150 blended and 125 + 50 = 175
        // added.
        Color4B expected;
    } cases[] = {
        {white.get(), {100, 0, 0, 255}, BlendMode::Alpha, {100, 0, 0, 255}},
        {white.get(), {100, 0, 0, 255}, BlendMode::Additive, {150, 50, 50, 255}},
        {white.get(), {250, 0, 0, 128}, BlendMode::Alpha, {150, 25, 25, 255}},
        {white.get(), {250, 0, 0, 128}, BlendMode::Additive, {175, 50, 50, 255}},
        {nullptr, {0, 200, 0, 255}, BlendMode::Alpha, {0, 200, 0, 255}},
        {nullptr, {0, 200, 0, 128}, BlendMode::Alpha, {25, 125, 25, 255}},
        {nullptr, {0, 200, 0, 255}, BlendMode::Additive, {50, 250, 50, 255}},
    };
    r.beginFrame(grey);
    // Quads 40 wide start every 60, so grey lies between them and no case blends with its
    // neighbour. The reads below take the middle of each quad and a point 5 above its top edge at
    // y 540.
    for (int i = 0; i < int(std::size(cases)); ++i)
        drawQuad(r, cases[i].texture, Affine::identity(), Rect(20 + i * 60.0f, 500, 40, 40), {0, 0}, {1, 1},
                 cases[i].color, cases[i].blend);
    r.endFrame();
    auto pic = captureFrame();
    ASSERT_TRUE(pic);
    // at() reads frame_, which frames() would fill; no scene runs here, so it is set by hand.
    frame_ = std::move(*pic);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        EXPECT_TRUE(near(at(40 + i * 60.0f, 520), cases[i].expected, 3))
            << "case " << i << ": " << at(40 + i * 60.0f, 520);
        EXPECT_TRUE(near(at(40 + i * 60.0f, 545), grey, 1)) << "case " << i << " spills over";
    }
}

TEST_F(Rendering, PicturesComeFromBytesOrNotAtAll) {
    // Unequal sides would show up a swap of width and height.
    makePicture("three.png", 3, 5, [](int x, int) { return Color4B{uint8_t(x * 100), 0, 0, 255}; });
    std::ifstream in(pictures_ / "three.png", std::ios::binary);
    std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), {});
    Platform& p = engine_->platform();
    Ptr<Texture> t = p.loadTexture("three.png", png);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), 3);
    EXPECT_EQ(t->height(), 5);
    EXPECT_EQ(t->path(), "three.png");
    // Starts like a real PNG and then breaks off, so checking the signature alone would not refuse
    // it.
    const std::vector<uint8_t> cut(png.begin(), png.begin() + long(png.size() / 2));
    for (const auto& bytes : {std::vector<uint8_t>{}, std::vector<uint8_t>{'n', 'o', 'p', 'e'}, cut})
        EXPECT_FALSE(p.loadTexture("bad.png", bytes)) << bytes.size() << " bytes";
}

} // namespace
} // namespace eng::testing
