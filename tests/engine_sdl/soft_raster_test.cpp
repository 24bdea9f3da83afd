// The offscreen renderer's own rasteriser of stretched and turned pictures: it draws what SDL's
// software renderer draws, each pixel of a split quad once, the same frame on one thread or
// several; and a picture cut down to its visible part still lands on its pixels.
#include "backends/sdl/soft_raster.h"
#include "engine/node.h"
#include "offscreen_fixture.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace eng::testing {
namespace {

using sdl::Rasteriser;

constexpr int kW = 320, kH = 320;

struct Surface {
    SDL_Surface* s;
    explicit Surface(Uint32 format, int w = kW, int h = kH) : s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format)) {}
    ~Surface() { SDL_FreeSurface(s); }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    Uint32& at(int x, int y) const { return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x]; }
    void fill(Uint32 c) const { SDL_FillRect(s, nullptr, c); }
};

// A 48 x 32 picture: colour ramps, a clear border, a half-transparent band and an opaque core.
void paint(const Surface& p) {
    for (int y = 0; y < p.s->h; ++y)
        for (int x = 0; x < p.s->w; ++x) {
            const Uint32 a = (x < 3 || y < 3 || x >= p.s->w - 3 || y >= p.s->h - 3) ? 0 : (y < 10 ? 128 : 255);
            p.at(x, y) = (a << 24) | (Uint32(x * 5) << 16) | (Uint32(200 - y * 4) << 8) | Uint32(60 + x + y);
        }
}

// The four corners of a w x h quad centred on (cx, cy), turned by `degrees`, as drawQuad orders
// its two triangles: bottom left, bottom right, top left; top left, bottom right, top right.
// `mirror` swaps the picture left to right.
std::vector<SDL_Vertex> quad(float cx, float cy, float w, float h, float degrees, SDL_Color c, bool mirror = false) {
    const float r = degrees * 3.14159265f / 180, cs = std::cos(r), sn = std::sin(r);
    auto corner = [&](float dx, float dy, float u, float v) {
        return SDL_Vertex{{cx + dx * cs - dy * sn, cy + dx * sn + dy * cs}, c, {mirror ? 1 - u : u, v}};
    };
    const SDL_Vertex bl = corner(-w / 2, h / 2, 0, 1), br = corner(w / 2, h / 2, 1, 1);
    const SDL_Vertex tl = corner(-w / 2, -h / 2, 0, 0), tr = corner(w / 2, -h / 2, 1, 0);
    return {bl, br, tl, tl, br, tr};
}

struct Case {
    const char* name;
    float w, h, degrees;
    SDL_Color color;
    SDL_BlendMode mode;
    bool mirror;
};

const Case kCases[] = {
    {"stretched", 110, 75, 0, {255, 255, 255, 255}, SDL_BLENDMODE_BLEND, false},
    {"shrunk_mirrored", 34, 23, 0, {255, 255, 255, 255}, SDL_BLENDMODE_BLEND, true},
    {"turned_30", 96, 64, 30, {255, 255, 255, 255}, SDL_BLENDMODE_BLEND, false},
    {"turned_faded_tinted", 96, 64, -50, {255, 160, 80, 140}, SDL_BLENDMODE_BLEND, false},
    {"added", 120, 80, 15, {255, 255, 255, 255}, SDL_BLENDMODE_ADD, false},
    {"added_faded", 60, 40, 70, {200, 255, 120, 90}, SDL_BLENDMODE_ADD, false},
    {"copied", 90, 60, 20, {255, 255, 255, 255}, SDL_BLENDMODE_NONE, false},
};

int channelDifference(Uint32 a, Uint32 b) {
    int most = 0;
    for (int shift : {0, 8, 16})
        most = std::max(most, std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
    return most;
}

// Whether pixel (x, y) of `a` has its colour in `b` at (x, y) or a neighbour, to the
// difference between two neighbouring texels of the picture (5 shades) and rounding.
bool matchedNearby(const Surface& a, const Surface& b, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (channelDifference(a.at(x, y), b.at(x + dx, y + dy)) <= 6) return true;
    return false;
}

TEST(SoftRaster, DrawsWhatSdlsSoftwareRendererDraws) {
    Surface picture(SDL_PIXELFORMAT_ARGB8888, 48, 32);
    paint(picture);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Surface ours(SDL_PIXELFORMAT_RGB888), theirs(SDL_PIXELFORMAT_RGB888);
        const Uint32 background = 0x00405060;
        ours.fill(background);
        theirs.fill(background);
        const std::vector<SDL_Vertex> v = quad(160.3f, 158.6f, c.w, c.h, c.degrees, c.color, c.mirror);

        SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(theirs.s);
        SDL_Texture* texture = SDL_CreateTextureFromSurface(sdl, picture.s);
        SDL_SetTextureBlendMode(texture, c.mode);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
        ASSERT_EQ(SDL_RenderGeometry(sdl, texture, v.data(), int(v.size()), nullptr, 0), 0);
        SDL_RenderFlush(sdl);
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(sdl);

        Rasteriser raster(1);
        raster.add(picture.s, c.mode, v.data(), int(v.size()));
        raster.drawInto(ours.s, SDL_Rect{0, 0, kW, kH});

        // SDL puts its corners on whole pixels and samples up to a texel away from the pixel's
        // centre: a pixel matches when the other frame has its colour within one pixel. Only
        // along the edges may a few have no match.
        int drawn = 0, unmatched = 0;
        for (int y = 1; y < kH - 1; ++y)
            for (int x = 1; x < kW - 1; ++x) {
                drawn += (ours.at(x, y) & 0xffffff) != background;
                unmatched += !matchedNearby(ours, theirs, x, y) || !matchedNearby(theirs, ours, x, y);
            }
        const double perimeter = 2 * (c.w + c.h);
        // A copy shows the clear border too; blending leaves it out (42 of 48 columns, 26 of 32 rows).
        const double shown = c.mode == SDL_BLENDMODE_NONE ? 1.0 : 42.0 / 48 * 26.0 / 32;
        EXPECT_NEAR(drawn, c.w * c.h * shown, perimeter);
        EXPECT_LT(unmatched, int(perimeter / 2)) << "of " << drawn << " pixels drawn";
    }
}

TEST(SoftRaster, QuadsSplitInTwoAndTilesSideBySideDrawEachPixelOnce) {
    Surface white(SDL_PIXELFORMAT_ARGB8888, 8, 8);
    white.fill(0xffffffff);
    const SDL_Color c{255, 255, 255, 100};
    const float degrees[] = {0, 37, 90, -61};
    for (float turn : degrees) {
        SCOPED_TRACE(turn);
        Surface frame(SDL_PIXELFORMAT_RGB888);
        frame.fill(0);
        // Two 60 x 40 tiles sharing their long edge, turned together about the middle.
        const float r = turn * 3.14159265f / 180;
        const float ox = 20 * std::sin(r), oy = -20 * std::cos(r);
        Rasteriser raster(1);
        for (float side : {-1.0f, 1.0f}) {
            std::vector<SDL_Vertex> v = quad(160.5f + side * ox, 160.25f + side * oy, 60, 40, turn, c);
            raster.add(white.s, SDL_BLENDMODE_ADD, v.data(), int(v.size()));
        }
        raster.drawInto(frame.s, SDL_Rect{0, 0, kW, kH});
        // Added once, white at 100/255 gives 100; twice, 200. Nothing is twice, and the 60 x 80
        // block has no holes.
        int once = 0, twice = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const Uint32 p = frame.at(x, y) & 0xff;
                once += p == 100;
                twice += p > 100;
            }
        EXPECT_EQ(twice, 0);
        EXPECT_NEAR(once, 60 * 80, 60 + 80);
    }
}

TEST(SoftRaster, BandsOnSeveralThreadsDrawTheSameFrameAsOne) {
    Surface picture(SDL_PIXELFORMAT_ARGB8888, 48, 32);
    paint(picture);
    std::vector<SDL_Vertex> hearts;
    for (int i = 0; i < 400; ++i) {
        const auto more = quad(float((i * 37) % 300 + 10), float((i * 53) % 300 + 10), 30 + i % 20, 20 + i % 15,
                               float(i * 7), SDL_Color{255, Uint8(100 + i % 150), 200, Uint8(60 + i % 190)});
        hearts.insert(hearts.end(), more.begin(), more.end());
    }
    Surface one(SDL_PIXELFORMAT_ARGB8888), four(SDL_PIXELFORMAT_ARGB8888);
    one.fill(0xff202020);
    four.fill(0xff202020);
    for (auto [threads, frame] : {std::pair{1, &one}, std::pair{4, &four}}) {
        Rasteriser raster(threads);
        raster.add(picture.s, SDL_BLENDMODE_ADD, hearts.data(), int(hearts.size()));
        raster.add(picture.s, SDL_BLENDMODE_BLEND, hearts.data(), int(hearts.size()) / 2);
        EXPECT_TRUE(raster.pending());
        raster.drawInto(frame->s, SDL_Rect{0, 0, kW, kH});
        EXPECT_FALSE(raster.pending());
    }
    EXPECT_EQ(std::memcmp(one.s->pixels, four.s->pixels, size_t(one.s->pitch) * kH), 0);
}

// Through the renderer: a picture that is mostly clear is drawn from its visible part only, and
// that part lands where the whole picture would put it, 1:1, stretched and mirrored.
using TrimmedDrawing = Offscreen;

TEST_F(TrimmedDrawing, AMostlyClearPictureShowsItsMarkWhereTheWholeWouldPutIt) {
    // 200 x 120 pictures, clear but for a red 10 x 10 mark at (mx, my) (y down). The visible part
    // is the mark and a pixel around it; most of these put its edges where texel / size times
    // size, in floating point, falls short of the texel (53, 59, 105 of 200 and 63 of 120).
    constexpr int kPictureW = 200, kPictureH = 120, kMark = 10;
    const std::pair<int, int> marks[] = {{54, 64}, {106, 20}, {48, 30}, {94, 64}, {7, 3}};
    for (auto [mx, my] : marks) {
        const std::string name = "mark" + std::to_string(mx) + "_" + std::to_string(my) + ".png";
        makePicture(name, kPictureW, kPictureH, [&](int x, int y) {
            return x >= mx && x < mx + kMark && y >= my && y < my + kMark ? Color4B{255, 0, 0, 255} : Color4B{0, 0, 0, 0};
        });
        struct Shown {
            const char* name;
            float scale;
            bool mirrored;
        } cases[] = {{"one_to_one", 1, false}, {"stretched", 2, false}, {"mirrored", 1, true}};
        for (const Shown& c : cases) {
            SCOPED_TRACE(name + " " + c.name);
            auto scene = Scene::create();
            auto sprite = Sprite::create(name);
            ASSERT_TRUE(sprite && sprite->texture());
            sprite->setAnchorPoint({0, 0});
            sprite->setPosition(100, 400); // the picture spans y 400 .. 400 + 120 * scale
            sprite->setScale(c.scale);
            sprite->setFlippedX(c.mirrored);
            scene->addChild(sprite);
            if (director().getRunningScene()) director().replaceScene(scene);
            else director().runWithScene(scene);
            frames(1);
            const float s = c.scale, left = c.mirrored ? kPictureW - mx - kMark : mx;
            const Rect m{100 + left * s, 400 + (kPictureH - my - kMark) * s, kMark * s, kMark * s};
            EXPECT_TRUE(near(at(m.minX() + 0.5f, m.minY() + 0.5f), {255, 0, 0, 255}, 2));
            EXPECT_TRUE(near(at(m.maxX() - 0.5f, m.maxY() - 0.5f), {255, 0, 0, 255}, 2));
            EXPECT_TRUE(near(at(m.minX() - 0.5f, m.midY()), {0, 0, 0, 255}, 2));
            EXPECT_TRUE(near(at(m.maxX() + 0.5f, m.midY()), {0, 0, 0, 255}, 2));
            EXPECT_TRUE(near(at(m.midX(), m.minY() - 0.5f), {0, 0, 0, 255}, 2));
            EXPECT_TRUE(near(at(m.midX(), m.maxY() + 0.5f), {0, 0, 0, 255}, 2));
            EXPECT_EQ(inked({90, 390, 420, 260}), int(m.size.width * m.size.height));
        }
    }
}

} // namespace
} // namespace eng::testing
