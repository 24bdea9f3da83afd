// Show-all letterboxing, and SDL input turned into touches in design coordinates through it.
#include "backends/sdl/sdl_input.h"

#include <gtest/gtest.h>

namespace eng::testing {
namespace {

struct BoxCase {
    int w, h;
    float scale, offsetX, offsetY;
};

TEST(Letterbox, ShowsTheWholeDesignCentredWithBars) {
    const BoxCase cases[] = {
        {640, 1136, 1, 0, 0},      // the design itself
        {1280, 2272, 2, 0, 0},     // HiDPI: twice the pixels
        {1136, 1136, 1, 248, 0},   // square: bars left and right
        {640, 2000, 1, 0, 432},    // tall: bars above and below
        {320, 1136, 0.5f, 0, 284}, // narrow: fits the width
    };
    for (const BoxCase& c : cases) {
        Letterbox b = Letterbox::fit(c.w, c.h);
        EXPECT_FLOAT_EQ(b.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(b.offsetX, c.offsetX) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(b.offsetY, c.offsetY) << c.w << "x" << c.h;
        // The design's corners land on the picture's edges or the bars' inner edges; y flips.
        Vec2 lowerLeft = b.toPixels({0, 0}), upperRight = b.toPixels({640, 1136});
        EXPECT_FLOAT_EQ(lowerLeft.x, c.offsetX);
        EXPECT_FLOAT_EQ(lowerLeft.y, c.h - c.offsetY);
        EXPECT_FLOAT_EQ(upperRight.x, c.w - c.offsetX);
        EXPECT_FLOAT_EQ(upperRight.y, c.offsetY);
        Vec2 back = b.toDesign(b.toPixels({123, 456}));
        EXPECT_NEAR(back.x, 123, 1e-3);
        EXPECT_NEAR(back.y, 456, 1e-3);
    }
}

// A window of 500 x 500 units shown on 1000 x 1000 pixels (HiDPI): scale 1000/1136, bars left
// and right of 218.3 pixels.
sdl::InputGeometry hidpiSquare() {
    sdl::InputGeometry g;
    g.box = Letterbox::fit(1000, 1000);
    g.pixelWidth = g.pixelHeight = 1000;
    g.windowWidth = g.windowHeight = 500;
    return g;
}

SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

TEST(InputTranslator, MouseIsOneTouchInDesignCoordinates) {
    sdl::InputTranslator t;
    std::vector<InputEvent> out;
    auto g = hidpiSquare();
    t.translate(mouseMotion(250, 250), g, out); // no button: no touch
    EXPECT_TRUE(out.empty());
    t.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 250, 250, SDL_BUTTON_RIGHT), g, out);
    EXPECT_TRUE(out.empty());
    t.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 250, 250), g, out); // the window's centre
    t.translate(mouseMotion(250, 0), g, out);                        // its top edge
    t.translate(mouseButton(SDL_MOUSEBUTTONUP, 250, 500), g, out);   // its bottom edge
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].type, InputEvent::Type::TouchDown);
    EXPECT_EQ(out[1].type, InputEvent::Type::TouchMove);
    EXPECT_EQ(out[2].type, InputEvent::Type::TouchUp);
    const Vec2 expected[] = {{320, 568}, {320, 1136}, {320, 0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(out[i].touchId, 0);
        EXPECT_NEAR(out[i].pos.x, expected[i].x, 0.01) << i;
        EXPECT_NEAR(out[i].pos.y, expected[i].y, 0.01) << i;
    }
}

TEST(InputTranslator, FingersAreTouchesOfTheirOwnAndAWindowGoingAwayCancelsThem) {
    sdl::InputTranslator t;
    std::vector<InputEvent> out;
    auto g = hidpiSquare();
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 77;
    f.tfinger.x = 0.5f;
    f.tfinger.y = 0.25f;
    t.translate(f, g, out);
    t.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 250, 250), g, out);
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    t.translate(lost, g, out);
    t.translate(mouseButton(SDL_MOUSEBUTTONUP, 250, 250), g, out); // already cancelled: nothing
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0].type, InputEvent::Type::TouchDown);
    EXPECT_NE(out[0].touchId, 0);
    EXPECT_NEAR(out[0].pos.y, 852, 0.01); // a quarter down the window
    EXPECT_EQ(out[1].touchId, 0);
    EXPECT_EQ(out[2].type, InputEvent::Type::TouchCancel);
    EXPECT_EQ(out[3].type, InputEvent::Type::TouchCancel);
    EXPECT_EQ(out[4].type, InputEvent::Type::Background);
}

TEST(InputTranslator, TextCompositionAndEditingKeys) {
    sdl::InputTranslator t;
    std::vector<InputEvent> out;
    auto g = hidpiSquare();
    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    SDL_strlcpy(e.edit.text, "ni", sizeof e.edit.text);
    t.translate(e, g, out);
    e = {};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, "你", sizeof e.text.text);
    t.translate(e, g, out);
    // (key, held down so that it repeats)
    const std::pair<SDL_Keycode, bool> pressed[] = {
        {SDLK_BACKSPACE, false}, {SDLK_RETURN, false}, {SDLK_KP_ENTER, false}, {SDLK_ESCAPE, false},
        {SDLK_a, false},         {SDLK_SPACE, false},  {SDLK_BACKSPACE, true}, {SDLK_SPACE, true},
        {SDLK_RETURN, true},     {SDLK_ESCAPE, true}};
    for (auto [k, repeat] : pressed) {
        e = {};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        e.key.repeat = repeat ? 1 : 0;
        t.translate(e, g, out);
    }
    // The letter key types through text input, not as a key; a held key repeats only to delete.
    ASSERT_EQ(out.size(), 8u);
    EXPECT_EQ(out[0].type, InputEvent::Type::Composition);
    EXPECT_EQ(out[0].text, "ni");
    EXPECT_EQ(out[1].type, InputEvent::Type::Text);
    EXPECT_EQ(out[1].text, "你");
    const InputEvent::Key keys[] = {InputEvent::Key::Backspace, InputEvent::Key::Enter, InputEvent::Key::Enter,
                                    InputEvent::Key::Escape,    InputEvent::Key::Space, InputEvent::Key::Backspace};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(out[2 + i].type, InputEvent::Type::Key);
        EXPECT_EQ(out[2 + i].key, keys[i]);
    }
}

} // namespace
} // namespace eng::testing
