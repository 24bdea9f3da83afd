// Pictures drawn through the whole chain: files, texture cache, nodes' transforms, the SDL
// renderer and the letterbox.
#include "engine/widgets.h"
#include "offscreen_fixture.h"

#include <vector>

namespace eng::testing {
namespace {

using SpriteDrawing = Offscreen;

constexpr Color4B kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255}, kBlack{0, 0, 0, 255};

// A 64 x 32 picture: left half red with a green band along its top, right half blue.
Color4B marker(int x, int y) {
    return x < 32 ? (y < 8 ? kGreen : kRed) : kBlue;
}

struct Probe {
    float x, y;
    Color4B expected;
};

struct SpriteCase {
    const char* name;
    float rotation;
    uint8_t opacity;
    std::vector<Probe> probes;
};

// The sprite sits at the centre of a parent scaled by 2 and is mirrored in x. Turned a quarter
// clockwise it is drawn as triangles; unturned SDL copies it as a rectangle, which must mirror
// it all the same.
const SpriteCase kSpriteCases[] = {
    // Mirrored, the red half lies right of the centre; turned clockwise, right becomes down and
    // the green band (the picture's top) lies on the right. The sprite covers x 288..352 and
    // y 504..632; half transparent over black, every colour is at half strength.
    {"quarter_turn_half_transparent",
     90,
     128,
     {{300, 530, {128, 0, 0, 255}},
      {300, 600, {0, 0, 128, 255}},
      {345, 530, {0, 128, 0, 255}},
      {345, 600, {0, 0, 128, 255}},
      {280, 568, kBlack},
      {360, 568, kBlack},
      {320, 640, kBlack},
      {320, 496, kBlack}}},
    // Unturned it covers x 256..384 and y 536..600: red on the right with the band on top.
    {"unturned_opaque",
     0,
     255,
     {{350, 550, kRed},
      {290, 550, kBlue},
      {350, 595, kGreen},
      {290, 595, kBlue},
      {250, 568, kBlack},
      {390, 568, kBlack},
      {320, 605, kBlack},
      {320, 531, kBlack}}},
};

TEST_F(SpriteDrawing, MirroredSpriteInsideScaledParent) {
    makePicture("marker.png", 64, 32, marker);
    for (const SpriteCase& c : kSpriteCases) {
        SCOPED_TRACE(c.name);
        auto scene = Scene::create();
        auto parent = Node::create();
        parent->setPosition(320, 568);
        parent->setScale(2);
        auto sprite = Sprite::create("marker.png");
        ASSERT_TRUE(sprite && sprite->texture());
        sprite->setRotation(c.rotation); // clockwise
        sprite->setFlippedX(true);
        sprite->setOpacity(c.opacity);
        parent->addChild(sprite);
        scene->addChild(parent);
        if (director().getRunningScene())
            director().replaceScene(scene);
        else
            director().runWithScene(scene);
        frames(1);
        keep(std::string("sprite_") + c.name);
        for (const Probe& p : c.probes)
            EXPECT_TRUE(near(at(p.x, p.y), p.expected, 6))
                << "at (" << p.x << ", " << p.y << "): " << at(p.x, p.y);
    }
}

TEST_F(SpriteDrawing, HalfFullLoadingBarShowsTheLeftHalfOfItsPicture) {
    makePicture("bar.png", 200, 20, [](int, int) { return kGreen; });
    auto scene = Scene::create();
    auto bar = ui::LoadingBar::create("bar.png", 50);
    ASSERT_TRUE(bar);
    bar->setPosition(320, 568); // centred: the picture spans x 220..420
    EXPECT_EQ(bar->getContentSize(), Size(200, 20));
    scene->addChild(bar);
    director().runWithScene(scene);
    frames(1);
    keep("loading_bar_half");

    for (float x : {222.0f, 260.0f, 317.0f})
        EXPECT_TRUE(near(at(x, 568), kGreen, 4)) << x << ": " << at(x, 568);
    for (float x : {323.0f, 380.0f, 418.0f})
        EXPECT_TRUE(near(at(x, 568), kBlack, 4)) << x << ": " << at(x, 568);
    EXPECT_TRUE(near(at(260, 585), kBlack, 4)) << "above the bar";
}

} // namespace
} // namespace eng::testing
