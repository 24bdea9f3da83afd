// Particle definitions and systems: parsing, emission and removal on the frame step, the
// stream of random numbers of their own, and where particles are drawn.
#include "engine/log.h"
#include "engine/particles.h"
#include "ui_fixture.h"

#include <string>
#include <vector>

namespace {

using eng::ParticleDefinition;
using eng::ParticleSystem;
using eng::Vec2;

std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + body + "</dict></plist>";
}

TEST(ParticleDefinitionTest, ReadsEveryKindOfValue) {
    const auto def = eng::parseParticleDefinition(plist(
        "<key>texture</key><string>fx/spark.png</string>"
        "<key>maxParticles</key><integer>40</integer>"
        "<key>emissionRate</key><integer>25</integer>"   // whole numbers are numbers too
        "<key>duration</key><real>-3</real>"
        "<key>lifeVariance</key><real>0.25</real>"
        "<key>gravityY</key><real>-9.5</real>"
        "<key>startColorGreen</key><real>0.5</real>"
        "<key>endColorVarianceAlpha</key><real>0.1</real>"
        "<key>blend</key><string>additive</string>"
        "<key>followEmitter</key><true/>"));
    ASSERT_TRUE(def);
    EXPECT_EQ(def->texture, "fx/spark.png");
    EXPECT_EQ(def->maxParticles, 40);
    EXPECT_EQ(def->emissionRate, 25);
    EXPECT_EQ(def->duration, -1);   // any negative duration is endless
    EXPECT_EQ(def->lifeVar, 0.25f);
    EXPECT_EQ(def->gravity, Vec2(0, -9.5f));
    EXPECT_EQ(def->startColor.g, 0.5f);
    EXPECT_EQ(def->endColorVar.a, 0.1f);
    EXPECT_EQ(def->blend, eng::BlendMode::Additive);
    EXPECT_TRUE(def->followEmitter);
    EXPECT_EQ(def->life, ParticleDefinition{}.life);   // untouched keys keep their defaults
}

TEST(ParticleDefinitionTest, MalformedDefinitionsAreRefusedWithAReason) {
    const std::string cases[] = {
        "not xml at all <",
        "<dict><key>life</key><real>1</real></dict>",                       // no <plist>
        "<plist><array/></plist>",                                            // no <dict>
        plist("<key>life</key>"),                                             // a key without a value
        plist("<key>life</key><string>long</string>"),                        // the wrong kind of value
        plist("<key>life</key><real>1.5x</real>"),                            // not a number
        plist("<key>maxParticles</key><integer>2.5</integer>"),               // not a whole number
        plist("<key>life</key><real>1</real><key>life</key><real>2</real>"),  // given twice
        plist("<key>blend</key><string>multiply</string>"),                   // no such blending
        plist("<key>maxParticles</key><integer>-1</integer>"),                // out of range
        plist("<real>1</real>"),                                              // a value without a key
    };
    for (const auto& xml : cases) {
        std::string why;
        EXPECT_FALSE(eng::parseParticleDefinition(xml, &why)) << xml;
        EXPECT_FALSE(why.empty()) << xml;
    }
}

std::vector<std::string> warnings;
void collectWarnings(eng::log::Level l, std::string_view text) {
    if (l == eng::log::Level::Warn) warnings.emplace_back(text);
}

class ParticleTest : public uitest::UiTest {
protected:
    explicit ParticleTest(uint64_t seed = 1) : UiTest(seed) {}
};

TEST_F(ParticleTest, AnUnusableFileGivesAnEmptySystemAndOneWarning) {
    for (const char* path : {"fx/broken.plist", "fx/missing.plist"}) {
        warnings.clear();
        eng::log::setSink(collectWarnings);
        auto sys = ParticleSystem::create(path);
        eng::log::setSink(nullptr);
        ASSERT_NE(sys, nullptr) << path;
        EXPECT_EQ(warnings.size(), 1u) << path;
        scene->addChild(sys);
        frames(30);
        EXPECT_EQ(sys->getParticleCount(), 0) << path;
    }
}

// What the engine remembers between calls (here: which broken files it has reported) lives and
// dies with the engine: a second engine in the same process says it again.
TEST(ParticleEngines, ASecondEngineReportsAnUnusableFileAgain) {
    for (int round = 0; round < 2; ++round) {
        eng::HeadlessOptions o;
        o.assets = TAPSTORY_TEST_DATA "/engine_ui";
        auto engine = eng::makeHeadlessEngine(o);
        warnings.clear();
        eng::log::setSink(collectWarnings);
        ParticleSystem::create("fx/broken.plist");
        ParticleSystem::create("fx/broken.plist");
        eng::log::setSink(nullptr);
        EXPECT_EQ(warnings.size(), 1u) << "engine " << round + 1;
    }
}

TEST_F(ParticleTest, EmitsAtTheRateAndRemovesItselfAfterDurationAndLastLife) {
    // fx/burst.plist: 10 per second for 0.5 s, each living 0.5 s.
    auto sys = ParticleSystem::create("fx/burst.plist");
    sys->setAutoRemoveOnFinish(true);
    sys->setPosition(320, 200);
    scene->addChild(sys);
    frames(6);
    EXPECT_EQ(sys->getParticleCount(), 1);
    frames(24);   // 0.5 s: the fifth and last particle is born
    EXPECT_EQ(sys->getParticleCount(), 5);
    EXPECT_FALSE(sys->isActive());
    frames(29);   // it has one frame left to live
    EXPECT_EQ(sys->getParent(), scene.get());
    EXPECT_EQ(sys->getParticleCount(), 1);
    frames(1);
    EXPECT_EQ(sys->getParent(), nullptr);
    frames(1);    // released at the end of its frame, without harm
}

TEST_F(ParticleTest, SettersChangeTheRunningSystem) {
    auto sys = ParticleSystem::create("fx/burst.plist");
    sys->setDuration(-1);
    sys->setEmissionRate(60);
    sys->setLife(0.25f);
    scene->addChild(sys);
    frames(120);
    EXPECT_TRUE(sys->isActive());
    EXPECT_EQ(sys->getParticleCount(), 15);   // one per frame, each for 15 frames
}

// The positions of the particles after a second of the burst under a given seed, and the game's
// next random number afterwards.
struct BurstRun {
    std::vector<Vec2> positions;
    uint32_t gameNext = 0;
};

BurstRun runBurst(uint64_t seed, bool withParticles) {
    eng::HeadlessOptions o;
    o.assets = TAPSTORY_TEST_DATA "/engine_ui";
    o.seed = seed;
    auto engine = eng::makeHeadlessEngine(o);
    auto scene = eng::Scene::create();
    engine->director().runWithScene(scene);
    engine->director().stepFrame();
    BurstRun run;
    eng::Ptr<ParticleSystem> sys;
    if (withParticles) {
        sys = ParticleSystem::create("fx/burst.plist");
        sys->setDuration(-1);
        scene->addChild(sys);
    }
    for (int i = 0; i < 40; ++i) engine->director().stepFrame();
    if (sys)
        for (const auto& p : sys->particles()) run.positions.push_back(p.pos);
    run.gameNext = engine->random().next();
    return run;
}

TEST(ParticleRandom, TheSameSeedGivesTheSameParticlesAndTheGameStreamIsUntouched) {
    const BurstRun a = runBurst(7, true), b = runBurst(7, true), other = runBurst(8, true);
    ASSERT_EQ(a.positions.size(), 5u);
    EXPECT_EQ(a.positions, b.positions);
    EXPECT_NE(a.positions, other.positions);
    EXPECT_EQ(a.gameNext, runBurst(7, false).gameNext);
}

TEST_F(ParticleTest, TwoSystemsMadeTogetherDiffer) {
    auto one = ParticleSystem::create("fx/burst.plist");
    auto two = ParticleSystem::create("fx/burst.plist");
    scene->addChild(one);
    scene->addChild(two);
    frames(6);
    ASSERT_EQ(one->getParticleCount(), 1);
    ASSERT_EQ(two->getParticleCount(), 1);
    EXPECT_NE(one->particles()[0].pos, two->particles()[0].pos);
}

} // namespace
