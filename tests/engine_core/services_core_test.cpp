// The random source, the clocks, the log and the engine context itself.
#include "engine/store.h"
#include "fixture.h"

#include <cstdlib>
#include <limits>
#include <vector>
#include <set>

namespace eng::testing {
namespace {

// Checks the services that an engine context hands out, first each one by itself and then wired
// together. The random tests use fixed seeds, so they repeat exactly. The time zone and the log
// level belong to the whole process, so the tests that change them set them again before they end.
// The context tests expect no engine to be current when they start; one becomes current when it is
// made and stops being so when it is destroyed, and a scene's exit code still reaches its services
// in between.
TEST(RandomTest, SeedDecidesTheStreamAndUniformStaysInRange) {
    Random a(42), b(42), c(43);
    std::vector<uint32_t> xa, xb, xc;
    for (int i = 0; i < 64; ++i) {
        xa.push_back(a.next());
        xb.push_back(b.next());
        xc.push_back(c.next());
    }
    EXPECT_EQ(xa, xb);
    EXPECT_NE(xa, xc);
    a.reseed(42);
    EXPECT_EQ(a.next(), xa[0]);

    Random r(7);
    double sum = 0, lo = 1, hi = 0;
    // Over 10,000 draws each of the 256 byte values comes up about 39 times, so a missing one
    // points to stuck or skewed top bits rather than bad luck.
    std::set<uint32_t> highBytes;
    for (int i = 0; i < 10000; ++i) {
        const double u = r.uniform();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        sum += u;
        lo = std::min(lo, u);
        hi = std::max(hi, u);
        highBytes.insert(r.next() >> 24);
    }
    EXPECT_NEAR(sum / 10000, 0.5, 0.02);
    EXPECT_LT(lo, 0.01);
    EXPECT_GT(hi, 0.99);
    EXPECT_EQ(highBytes.size(), 256u);
}

// The forks are taken before anything is drawn from main, and main must then give the same number
// as an untouched twin: neither forking nor drawing from a fork may advance the parent.
TEST(RandomTest, ForkedStreamsLeaveTheMainStreamAlone) {
    Random main(5), untouched(5);
    Random effects = main.fork(1);
    Random same = main.fork(1), other = main.fork(2);
    for (int i = 0; i < 10; ++i)
        effects.next();
    EXPECT_EQ(main.next(), untouched.next());
    Random again = Random(5).fork(1);
    for (int i = 0; i < 10; ++i)
        again.next();
    EXPECT_EQ(again.next(), effects.next()); // the same salt gives the same stream
    EXPECT_NE(same.next(), other.next());
}

// Sets TZ for one scope and puts back what was there.
class ZoneScope {
public:
    explicit ZoneScope(const char* tz) {
        // The text is copied into old_ at once, since the setenv below may invalidate the pointer
        // that getenv returned. The comma puts both assignments under the if.
        if (const char* old = std::getenv("TZ")) old_ = old, had_ = true;
        if (tz)
            setenv("TZ", tz, 1);
        else
            unsetenv("TZ");
    }
    ~ZoneScope() {
        // had_ tells a TZ that was unset from one that was set but empty; old_ looks the same for
        // both.
        if (had_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ZoneScope(const ZoneScope&) = delete;
    ZoneScope& operator=(const ZoneScope&) = delete;

private:
    std::string old_;
    bool had_ = false;
};

TEST(ClockTest, LocalHourFollowsTzAndElseTheSystemZone) {
    const double midnightUtc = 1767225600; // 2026-01-01 00:00 UTC
    {
        ZoneScope z("CST-8"); // eight hours east of UTC
        EXPECT_EQ(localHourOf(midnightUtc), 8);
        VirtualClock c(midnightUtc + 20 * 3600);
        EXPECT_EQ(c.localHour(), 4);
    }
    {
        ZoneScope z("UTC");
        EXPECT_EQ(localHourOf(midnightUtc - 1), 23);
    }
    // Without TZ the hour is the system zone's, the one the C library names ":/etc/localtime".
    std::vector<int> systemHours, unsetHours;
    // Hours 0, 5, 10, 15 and 20, moved 180 days on to 30 June, so a zone with northern summer time
    // is compared while it is in force.
    for (int h = 0; h < 24; h += 5) {
        ZoneScope z(":/etc/localtime");
        systemHours.push_back(localHourOf(midnightUtc + h * 3600 + 86400 * 180));
    }
    for (int h = 0; h < 24; h += 5) {
        ZoneScope z(nullptr);
        unsetHours.push_back(localHourOf(midnightUtc + h * 3600 + 86400 * 180));
    }
    EXPECT_EQ(unsetHours, systemHours);
}

TEST(ClockTest, AClockFarOffHasHourZeroAndNoOverflow) {
    ZoneScope z("UTC");
    // 1e300 and 9.3e18 are beyond a signed 64-bit count (about 9.22e18), where converting the
    // double is undefined, so the range has to be checked first. 1e16 does fit, and plain
    // arithmetic would leave 64,000 seconds of the day, hour 17; the expected 0 needs a tighter
    // limit. NaN compares false with every number, so the check must catch that too.
    for (double t : {1e300, -1e300, 9.3e18, -9.3e18, 1e16, std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(localHourOf(t), 0);
    }
    EXPECT_EQ(localHourOf(1767225600.0 + 5 * 3600), 5) << "a real time still has its hour";
}

TEST(ClockTest, VirtualClockMovesOnlyWhenTold) {
    VirtualClock c(100);
    EXPECT_EQ(c.now(), 100);
    c.advance(0.5);
    EXPECT_EQ(c.now(), 100.5);
    c.set(50); // set back: allowed, the game copes
    EXPECT_EQ(c.now(), 50);
    SystemClock s;
    EXPECT_GT(s.now(), 1.6e9);
}

TEST(LogTest, LinesCarryTheLevelAndOutsideTextIsNeverAFormat) {
    ::testing::internal::CaptureStderr();
    log::info("loaded {} rows from {}", 3, "Csv/{stage}.csv");
    log::warn("{}", "100% {done}");
    log::setLevel(log::Level::Warn);
    log::info("hidden");
    log::error("shown");
    log::setLevel(log::Level::Info);
    const std::string out = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "[info] loaded 3 rows from Csv/{stage}.csv\n[warn] 100% {done}\n[error] shown\n");
}

TEST(EngineContext, IsCurrentWhileItLivesAndSetsUpTheHeadlessServices) {
    EXPECT_EQ(Engine::current(), nullptr);
    {
        HeadlessOptions o;
        o.seed = 99;
        o.clock = 5000;
        auto e = makeHeadlessEngine(o);
        EXPECT_EQ(Engine::current(), e.get());
        EXPECT_EQ(&engine(), e.get());
        EXPECT_STREQ(e->platform().name(), "null");
        EXPECT_EQ(e->clock().now(), 5000);
        // Matching the first number of a fresh Random(99) also shows that building the engine
        // draws nothing from its stream.
        Random expected(99);
        EXPECT_EQ(e->random().next(), expected.next());
        e->store().setInt("k", 3);
        EXPECT_EQ(e->store().getInt("k"), 3);
        EXPECT_EQ(e->store().location(), "memory");
        e->director().runWithScene(Scene::create());
        e->director().stepFrame();
        e->director().stepFrame();
        EXPECT_DOUBLE_EQ(e->clock().now(), 5000 + 2 * Director::kFrameSeconds);
    }
    EXPECT_EQ(Engine::current(), nullptr);
}

// Writes to the store when it exits: the engine must still have its services then.
class SavingScene : public Scene {
public:
    void onExit() override {
        engine().store().setBool("saved", true);
        saved = engine().store().getBool("saved");
        Scene::onExit();
    }
    // Static because the scene is gone by the time the test looks at the flag.
    static inline bool saved = false;
};

TEST(EngineContext, TearDownReleasesTheSceneTreeBeforeTheServices) {
    Ptr<Node> outlives;
    {
        auto e = makeHeadlessEngine();
        e->director().runWithScene(make<SavingScene>());
        e->director().stepFrame();
        // A node kept past the engine, with a timer, an action and a listener of its own.
        outlives = Node::create();
        e->director().getRunningScene()->addChild(outlives);
        outlives->schedule("t", 1, [](float) {});
        outlives->runAction(act::moveBy(1, {1, 1}));
        e->director().touches().addListener(TouchListener::create(), outlives.get());
        outlives->removeFromParent();
        // This action starts while the node is outside the scene tree, so teardown cannot find it
        // by walking the tree and still has to bring the count to zero.
        outlives->runAction(act::moveBy(1, {1, 1}));
    }
    EXPECT_TRUE(SavingScene::saved);
    EXPECT_EQ(outlives->getNumberOfRunningActions(), 0u);
    outlives.reset(); // no engine any more: nothing to unregister from
}

TEST(EngineContextDeathTest, AskingForAServiceThatWasNeverSetStopsWithAMessage) {
    Engine e(std::make_unique<NullPlatform>());
    // The call runs in a child process, so its death does not end this test and the second check
    // still runs. The text is matched against what the child wrote to stderr.
    EXPECT_DEATH(e.store(), "the store service was never set");
    EXPECT_DEATH(e.audio(), "the audio service was never set");
}

TEST(NullPlatformTest, FixedTextMetrics) {
    NullPlatform p;
    const FontSpec f{"", 20, 0};
    EXPECT_EQ(p.advance(f, U'A'), 10);
    EXPECT_EQ(p.advance(f, U' '), 10);
    EXPECT_EQ(p.advance(f, U'中'), 20);
    EXPECT_EQ(p.advance(f, U'，'), 20); // fullwidth comma: F
    EXPECT_EQ(p.advance(f, U'ｱ'), 10);  // halfwidth katakana: H
    EXPECT_EQ(p.metrics(f).lineHeight, 25);
    EXPECT_EQ(p.loadTexture("x.png", {1, 2, 3}), nullptr);
    // The bytes end right after the width and height in the PNG header, with no pixel data, so the
    // null platform has to take the size from the header alone.
    auto t = p.loadTexture("x.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13,
                                     'I',  'H', 'D', 'R', 0,    0,    0,    3,    0, 0, 0, 5});
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width(), 3);
    EXPECT_EQ(t->height(), 5);
}

} // namespace
} // namespace eng::testing
