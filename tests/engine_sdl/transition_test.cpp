// A fade through a colour, as drawn: the old scene goes into the colour, the new one comes out.
#include "offscreen_fixture.h"

namespace eng::testing {
namespace {

using FadeDrawing = Offscreen;

Ptr<Scene> plainScene(Color4B c) {
    auto s = Scene::create();
    s->addChild(LayerColor::create(c));
    return s;
}

TEST_F(FadeDrawing, MiddleFrameOfAFadeIsTheFadeColour) {
    const Color4B red{200, 0, 0, 255}, blue{0, 0, 200, 255}, fade{30, 220, 90, 255};
    director().runWithScene(plainScene(red));
    frames(2);
    ASSERT_TRUE(near(at(320, 568), red, 2)) << at(320, 568);

    director().replaceScene(plainScene(blue), 1.0f, Color3B(fade.r, fade.g, fade.b));
    frames(30); // half of the 60 frames
    keep("fade_middle");
    for (auto [x, y] : {std::pair{5.0f, 5.0f}, {320.0f, 568.0f}, {635.0f, 1130.0f}})
        EXPECT_TRUE(near(at(x, y), fade, 3)) << "(" << x << ", " << y << "): " << at(x, y);

    frames(35); // the fade is over
    EXPECT_TRUE(near(at(320, 568), blue, 2)) << at(320, 568);
}

} // namespace
} // namespace eng::testing
