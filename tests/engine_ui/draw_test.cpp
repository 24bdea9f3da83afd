// What labels, particle systems and nine-slice sprites hand to the renderer: a platform with glyph
// pictures and a renderer that writes every batch down.
#include "allocation_counter.h"
#include "engine/headless.h"
#include "engine/label.h"
#include "engine/particles.h"
#include "engine/widgets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace {

using eng::Color4B;
using eng::Vec2;

class FakeTexture : public eng::Texture {
public:
    int width() const override { return 8; }
    int height() const override { return 8; }
};

struct Batch {
    const eng::Texture* texture;
    std::vector<eng::Vertex> vertices;
    eng::BlendMode blend;
    Vec2 centre() const {
        Vec2 sum;
        for (const auto& v : vertices) sum += v.pos;
        return sum / static_cast<float>(vertices.size());
    }
};

class RecordingRenderer : public eng::Renderer {
public:
    void beginFrame(Color4B) override {}
    void drawTriangles(const eng::Texture* t, const eng::Vertex* v, int count, eng::BlendMode blend) override {
        batches.push_back({t, std::vector<eng::Vertex>(v, v + count), blend});
    }
    void endFrame() override {}
    std::vector<Batch> batches;
};

// Null metrics, and a 10 x 20 picture for every glyph: the fill's or, with an outline, the outline's.
class GlyphPlatform : public eng::NullPlatform {
public:
    eng::Glyph glyph(const eng::FontSpec& f, char32_t cp) override {
        if (cp == U' ') return {};
        eng::Glyph g;
        g.texture = f.outline > 0 ? &outline : &fill;
        g.uv = {0, 0, 1, 1};
        g.width = 10;
        g.height = 20;
        g.bearingY = -5;
        return g;
    }
    FakeTexture fill, outline;
};

class LabelDrawTest : public ::testing::Test {
protected:
    LabelDrawTest() : platform(new GlyphPlatform), engine(std::unique_ptr<eng::Platform>(platform)) {}

    std::vector<Batch> draw(eng::Label& l, float opacity = 1) {
        RecordingRenderer r;
        eng::DrawState s;
        s.opacity = opacity;
        l.draw(r, s);
        return r.batches;
    }

    GlyphPlatform* platform;
    eng::Engine engine;
};

TEST_F(LabelDrawTest, OutlinesGoFirstThenFillsEachInItsColour) {
    auto l = eng::Label::createWithSystemFont("a b\nc", 20);
    l->setTextColor({10, 20, 30, 255});
    l->enableOutline({200, 0, 0, 255}, 2);
    const auto batches = draw(*l);
    // Three letters with pictures (not the space, not the line break), outline pass then fill pass.
    ASSERT_EQ(batches.size(), 6u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(batches[i].texture, &platform->outline);
        EXPECT_EQ(batches[i].vertices[0].color, Color4B(200, 0, 0, 255));
        EXPECT_EQ(batches[i + 3].texture, &platform->fill);
        EXPECT_EQ(batches[i + 3].vertices[0].color, Color4B(10, 20, 30, 255));
    }
    // "a" on the first line: the baseline lies 5 above the line's bottom (25 high, ascent 20).
    // The label is two lines high (50), so the first line's bottom is at 25.
    EXPECT_EQ(batches[3].centre(), Vec2(5, 25 + 5 - 5 + 10));
    EXPECT_EQ(batches[5].centre(), Vec2(5, 0 + 5 - 5 + 10));   // "c" on the second line
}

TEST_F(LabelDrawTest, LettersDrawWithTheirOwnStateAndTheLabelsOpacity) {
    auto l = eng::Label::createWithSystemFont("abc", 20);
    l->getLetter(1)->setVisible(false);
    l->getLetter(2)->setOpacity(128);
    l->getLetter(2)->setPosition(l->getLetter(2)->getPosition() + Vec2(0, 30));
    const auto batches = draw(*l, 0.5f);
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].vertices[0].color.a, 128);   // 255 x 0.5
    EXPECT_EQ(batches[1].vertices[0].color.a, 64);    // 255 x 0.5 x 128/255
    EXPECT_EQ(batches[1].centre(), Vec2(25, 10 + 30));
    l->disableOutline();
    l->getLetter(1)->setVisible(true);
    EXPECT_EQ(draw(*l).size(), 3u);
}

// Counts draw calls only, so that the counting itself allocates nothing.
class CountingRenderer : public eng::Renderer {
public:
    void beginFrame(Color4B) override {}
    void drawTriangles(const eng::Texture*, const eng::Vertex*, int, eng::BlendMode) override { ++calls; }
    void endFrame() override {}
    int calls = 0;
};

TEST_F(LabelDrawTest, AStaticLabelDrawsWithoutAllocating) {
    auto l = eng::Label::createWithTTF("第一行 with a font\n第二行", "fonts/a-font-with-a-long-file-name.ttf", 20,
                                       eng::Size(300, 0), eng::HAlign::Center);
    l->enableOutline({0, 0, 0, 255}, 2);
    l->getLetter(3)->setOpacity(100);
    CountingRenderer r;
    l->draw(r, {});   // the first frame may set things up
    const int perFrame = r.calls;
    EXPECT_GT(perFrame, 0);
    uitest::CountAllocations counter;
    for (int i = 0; i < 10; ++i) l->draw(r, {});
    EXPECT_EQ(counter.count(), 0);
    EXPECT_EQ(r.calls, perFrame * 11);
}

TEST(ParticleDrawTest, ParticlesStayWhereBornUnlessTheyFollowTheEmitter) {
    eng::HeadlessOptions o;
    o.assets = TAPSTORY_TEST_DATA "/engine_ui";
    auto engine = eng::makeHeadlessEngine(o);
    auto scene = eng::Scene::create();
    engine->director().runWithScene(scene);
    engine->director().stepFrame();

    for (bool follow : {false, true}) {
        eng::ParticleDefinition def;
        def.texture = "fx/spark.png";
        def.emissionRate = 60;
        def.duration = 1.0f / 60;   // one particle
        def.life = 10;
        def.speed = 0;
        def.startSize = def.endSize = 8;
        def.blend = eng::BlendMode::Additive;
        def.followEmitter = follow;
        auto sys = eng::ParticleSystem::create(def);
        sys->setPosition(100, 100);
        scene->addChild(sys);
        engine->director().stepFrame();
        ASSERT_EQ(sys->getParticleCount(), 1);
        sys->setPosition(300, 100);

        RecordingRenderer r;
        eng::DrawState s;
        s.transform = sys->nodeToWorldTransform();
        sys->draw(r, s);
        ASSERT_EQ(r.batches.size(), 1u);
        EXPECT_EQ(r.batches[0].vertices.size(), 6u);
        EXPECT_EQ(r.batches[0].blend, eng::BlendMode::Additive);
        EXPECT_EQ(r.batches[0].centre(), follow ? Vec2(300, 100) : Vec2(100, 100)) << follow;
        sys->removeFromParent();
    }
}

// The slices are cut between texels (a third of 100 x 40 is not a whole number), so that each is a
// whole number of texels wide and the renderer, moving a 1:1 slice onto whole pixels, moves its
// neighbours alike and leaves no row uncovered between them.
TEST(Scale9DrawTest, SlicesAreCutBetweenTexelsAndTileTheBox) {
    eng::HeadlessOptions o;
    o.assets = TAPSTORY_TEST_DATA "/engine_ui";
    auto engine = eng::makeHeadlessEngine(o);
    const struct {
        float left, top, right, bottom;
        eng::Size box;
        std::set<float> xs, ys;   // the slices' edges, y up
    } cases[] = {
        {0, 0, 0, 0, {100, 40}, {0, 33, 67, 100}, {0, 13, 27, 40}},      // a third of each side
        {0, 0, 0, 0, {300, 100}, {0, 33, 267, 300}, {0, 13, 87, 100}},   // stretched
        {10.4f, 5.6f, 20.5f, 5.4f, {100, 40}, {0, 10, 79, 100}, {0, 5, 34, 40}},
    };
    for (const auto& c : cases) {
        auto nine = eng::Scale9Sprite::create("ui/item.png", c.left, c.top, c.right, c.bottom);
        ASSERT_NE(nine, nullptr);
        ASSERT_EQ(nine->getContentSize(), eng::Size(100, 40));
        nine->setContentSize(c.box);
        RecordingRenderer r;
        nine->draw(r, {});
        ASSERT_EQ(r.batches.size(), 9u);
        std::set<float> xs, ys;
        int insideTexels = 0;   // picture coordinates that fall inside a texel
        auto offTexel = [](float t) { return std::fabs(t - std::round(t)) > 1e-3f; };
        for (const Batch& b : r.batches)
            for (const eng::Vertex& v : b.vertices) {
                xs.insert(v.pos.x);
                ys.insert(v.pos.y);
                insideTexels += offTexel(v.uv.x * 100) + offTexel(v.uv.y * 40);
            }
        EXPECT_EQ(insideTexels, 0) << c.left << " " << c.top;
        EXPECT_EQ(xs, c.xs) << c.left << " " << c.box.width;
        EXPECT_EQ(ys, c.ys) << c.top << " " << c.box.height;
    }
}

} // namespace
