// Labels on the null backend, whose metrics are exact: at size 20 a wide letter advances 20,
// any other 10, and a line is 25 high.
#include "engine/action.h"
#include "engine/label.h"
#include "ui_fixture.h"

#include <string>
#include <vector>

namespace {

using eng::HAlign;
using eng::Label;
using eng::Rect;
using eng::Size;
using eng::VAlign;
using eng::Vec2;

struct CountCase {
    std::string text;
    int letters;
    int lines;
};

class LabelTest : public uitest::UiTest {
protected:
    eng::Ptr<Label> label(const std::string& text, Size box = {}) {
        auto l = Label::createWithSystemFont(text, 20, box);
        scene->addChild(l);
        return l;
    }

    // The first letter of each line.
    std::vector<int> lineStarts(Label& l) {
        std::vector<int> starts;
        for (int i = 0; i < l.getStringLength(); ++i) {
            const Rect box = l.letterBox(i);
            if (box.origin.x == 0 && box.size.width > 0) starts.push_back(i);
        }
        return starts;
    }
};

TEST(Utf8, CodePointsOfMixedTextAndBadBytes) {
    const struct {
        std::string text;
        std::u32string expected;
    } cases[] = {
        {"", U""},
        {"ab", U"ab"},
        {"你好", U"你好"},
        {"a\n你", U"a\n你"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"a\xFF" "b", U"a\uFFFDb"},             // a stray byte
        {"\xE4\xBD", U"\uFFFD\uFFFD"},          // a cut-off letter
        {"\xC0\xAF", U"\uFFFD\uFFFD"},          // an overlong slash
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"}, // a surrogate
    };
    for (const auto& c : cases) {
        EXPECT_EQ(eng::utf8ToCodepoints(c.text), c.expected) << c.text;
        if (c.expected.find(U'\uFFFD') == std::u32string::npos) {
            EXPECT_EQ(eng::codepointsToUtf8(c.expected), c.text);
        }
    }
}

TEST(Utf8, WideLettersAreEastAsianWideOrFullWidth) {
    const struct {
        char32_t cp;
        bool wide;
    } cases[] = {
        {U'A', false},     {U'é', false},   {U' ', false},     {U'你', true},     {U'，', true},
        {U'。', true},     {0x3000, true},  {U'ア', true},     {U'ｱ', false},     {U'한', true},
        {U'！', true},     {0x1F600, true}, {0x20000, true},   {U'—', false},     {U'\n', false},
    };
    for (const auto& c : cases) EXPECT_EQ(eng::isWideCodepoint(c.cp), c.wide) << std::hex << static_cast<uint32_t>(c.cp);
}

TEST_F(LabelTest, LettersAreCodePointsWithLineBreaksCounted) {
    const CountCase cases[] = {
        {"", 0, 0},
        {"Hi", 2, 1},
        {"你好，世界", 5, 1},
        {"你好\nHello", 8, 2},
        {"第一行\n\n第3行", 8, 3},
        {"end\n", 4, 2},
    };
    for (const auto& c : cases) {
        auto l = label(c.text);
        EXPECT_EQ(l->getStringLength(), c.letters) << c.text;
        EXPECT_EQ(l->lineCount(), c.lines) << c.text;
        EXPECT_EQ(l->getLetter(c.letters), nullptr) << c.text;
        if (c.letters > 0) {
            EXPECT_NE(l->getLetter(c.letters - 1), nullptr) << c.text;
        }
    }
}

TEST_F(LabelTest, ContentSizeIsTheTextExtentOrTheDimensions) {
    auto free = label("ab\n你好世");
    EXPECT_EQ(free->getContentSize(), Size(60, 50));
    free->setLineHeight(40);
    EXPECT_EQ(free->getContentSize(), Size(60, 80));

    auto boxed = label("ab", Size(200, 100));
    EXPECT_EQ(boxed->getContentSize(), Size(200, 100));
    boxed->setString("一二三四五六七八九十一二");   // 240 wide: wraps inside 200
    EXPECT_EQ(boxed->getContentSize(), Size(200, 100));
    EXPECT_EQ(boxed->lineCount(), 2);
}

TEST_F(LabelTest, WrapsAtSpacesAroundWideLettersOrAnywhereWhenAsked) {
    const struct {
        std::string text;
        float width;
        bool anywhere;
        std::vector<int> starts;
    } cases[] = {
        {"ab cd ef", 50, false, {0, 6}},          // at the space; the space hangs at the line end
        {"ab cdefg", 40, false, {0, 3, 7}},       // a word wider than the line is split where it overflows
        {"ab cdefg", 40, true, {0, 4}},           // between any two letters
        {"你好世界和平", 60, false, {0, 3}},       // Chinese wraps inside its box
        {"hello你好", 50, false, {0, 5}},         // before a wide letter
        {"ab你好", 40, false, {0, 3}},            // after one
        {"你好，世界", 40, false, {0, 1, 3}},      // a full-width comma does not start a line
        {"一二\n三四五", 40, false, {0, 3, 5}},    // line breaks and wrapping together
    };
    for (const auto& c : cases) {
        auto l = label(c.text);
        l->setLineBreakWithoutSpace(c.anywhere);
        l->setMaxLineWidth(c.width);
        EXPECT_EQ(lineStarts(*l), c.starts) << c.text;
        EXPECT_EQ(l->lineCount(), static_cast<int>(c.starts.size())) << c.text;
        EXPECT_LE(l->getContentSize().width, c.width) << c.text;
    }
}

TEST_F(LabelTest, AlignsLinesInsideTheBox) {
    // "ab" is 20 wide and 25 high in a 100 x 100 box.
    const struct {
        HAlign h;
        VAlign v;
        Vec2 firstLetter;   // lower-left of the first letter's box
    } cases[] = {
        {HAlign::Left, VAlign::Top, {0, 75}},       {HAlign::Center, VAlign::Center, {40, 37.5f}},
        {HAlign::Right, VAlign::Bottom, {80, 0}},   {HAlign::Center, VAlign::Top, {40, 75}},
        {HAlign::Right, VAlign::Center, {80, 37.5f}},
    };
    for (const auto& c : cases) {
        auto l = label("ab", Size(100, 100));
        l->setAlignment(c.h, c.v);
        EXPECT_EQ(l->letterBox(0).origin, c.firstLetter) << static_cast<int>(c.h) << "/" << static_cast<int>(c.v);
    }

    // Each line is aligned on its own.
    auto l = label("ab\n你好世", Size(100, 0));
    l->setHorizontalAlignment(HAlign::Right);
    EXPECT_EQ(l->letterBox(0).origin.x, 80);
    EXPECT_EQ(l->letterBox(3).origin.x, 40);
}

TEST_F(LabelTest, LetterNodesSitOnTheirLettersAndKeepTheirStateForTheSameText) {
    auto l = label("你好ab");
    eng::Node* hao = l->getLetter(1);
    ASSERT_NE(hao, nullptr);
    EXPECT_EQ(hao->getPosition(), Vec2(30, 12.5f));   // centre of the box 20..40 x 0..25
    EXPECT_EQ(l->getLetter(1), hao);                  // one node per letter

    hao->setVisible(false);
    l->setString("你好ab");                            // the same text: nothing changes
    EXPECT_FALSE(l->getLetter(1)->isVisible());

    l->setAlignment(HAlign::Right, VAlign::Top);      // a new layout of the same text
    l->setDimensions(100, 0);
    EXPECT_EQ(l->getLetter(1), hao);
    EXPECT_FALSE(hao->isVisible());
    EXPECT_EQ(hao->getPosition(), Vec2(70, 12.5f));

    l->setString("新的");                               // a new text brings new letters, all shown
    EXPECT_TRUE(l->getLetter(1)->isVisible());
}

TEST_F(LabelTest, LetterActionsRunOnTheLetterAlone) {
    auto l = label("abc");
    eng::Node* b = l->getLetter(1);
    b->runAction(eng::act::fadeOut(0.5f));
    frames(31);
    EXPECT_EQ(b->getOpacity(), 0);
    EXPECT_EQ(l->getLetter(0)->getOpacity(), 255);
    EXPECT_EQ(l->getOpacity(), 255);
}

} // namespace
