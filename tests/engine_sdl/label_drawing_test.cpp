// Labels as drawn by the SDL backend: real glyphs of the game's font, outlines around the fill,
// and letters that can be hidden one by one.
#include "engine/label.h"
#include "offscreen_fixture.h"

namespace eng::testing {
namespace {

using LabelDrawing = Offscreen;

constexpr Color4B kFill{255, 230, 0, 255}, kOutline{220, 0, 40, 255}, kBlack{0, 0, 0, 255};

TEST_F(LabelDrawing, ChineseLabelWithOutlineHasOutlineAroundItsFill) {
    auto scene = Scene::create();
    auto label = Label::createWithTTF("中文测试", "fonts/rounded-mplus-1c-medium.ttf", 60);
    ASSERT_TRUE(label);
    label->setTextColor(kFill);
    label->enableOutline(kOutline, 4);
    label->setPosition(320, 568);
    scene->addChild(label);
    director().runWithScene(scene);
    frames(1);
    keep("label_outline");

    // Across a row through the letters: there is fill and outline, and between the background
    // and any fill there is always outline.
    const Rect box = label->worldBoundingBox();
    ASSERT_GT(box.size.width, 200); // four wide letters of 60
    int fill = 0, outline = 0, fillNextToBackground = 0;
    bool outlineSinceBackground = false;
    for (float x = box.minX() - 5; x < box.maxX() + 5; x += 1) {
        Color4B c = at(x, box.midY() + 8);
        if (near(c, kBlack, 30)) {
            outlineSinceBackground = false;
        } else if (near(c, kOutline, 40)) {
            ++outline;
            outlineSinceBackground = true;
        } else if (near(c, kFill, 40)) {
            ++fill;
            fillNextToBackground += !outlineSinceBackground;
        }
    }
    EXPECT_GT(fill, 20);
    EXPECT_GT(outline, 20);
    EXPECT_EQ(fillNextToBackground, 0) << "fill that touches the background: the outline is misplaced";
    // Nothing is drawn far outside the label's box.
    EXPECT_TRUE(near(at(box.minX() - 12, box.midY()), kBlack, 2));
    EXPECT_TRUE(near(at(box.maxX() + 12, box.midY()), kBlack, 2));
}

TEST_F(LabelDrawing, HiddenLettersVanishOneByOne) {
    auto scene = Scene::create();
    const std::string text = "打字机文字";
    auto label = Label::createWithTTF(text, "fonts/rounded-mplus-1c-medium.ttf", 48);
    ASSERT_TRUE(label);
    label->setPosition(320, 568);
    scene->addChild(label);
    director().runWithScene(scene);
    const int n = label->getStringLength();
    ASSERT_EQ(n, 5);
    auto letterInk = [&](int i) {
        Rect cell = label->letterBox(i);
        Vec2 lowerLeft = label->convertToWorldSpace(cell.origin);
        return inked(Rect(lowerLeft, cell.size));
    };
    frames(1);
    for (int i = 0; i < n; ++i)
        ASSERT_GT(letterInk(i), 50) << "letter " << i << " before hiding";

    for (int hidden = 1; hidden <= n; ++hidden) {
        label->getLetter(hidden - 1)->setVisible(false);
        frames(1);
        for (int i = 0; i < n; ++i) {
            if (i < hidden)
                EXPECT_EQ(letterInk(i), 0) << "letter " << i << " still drawn, " << hidden << " hidden";
            else
                EXPECT_GT(letterInk(i), 50) << "letter " << i << " vanished too, " << hidden << " hidden";
        }
    }
    keep("label_all_hidden");
}

} // namespace
} // namespace eng::testing
