// Actions at frame granularity: first step in the next frame, completion on the frame where the
// duration has passed, and calls at the ends of sequences.
#include "fixture.h"

namespace eng::testing {
namespace {

using ActionTiming = EngineTest;

TEST_F(ActionTiming, OneSecondMoveStartedInFrameKIsCompleteInFrameKPlus60) {
    Node* n = addNode();
    const uint64_t k = director().frameCount();
    n->runAction(act::moveTo(1.0f, {600, 0}));
    director().stepFrame(); // k + 1: first step
    EXPECT_NEAR(n->getPositionX(), 10.0f, 1e-3f);
    while (director().frameCount() < k + 59)
        director().stepFrame();
    EXPECT_LT(n->getPositionX(), 600.0f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    director().stepFrame(); // k + 60
    EXPECT_FLOAT_EQ(n->getPositionX(), 600.0f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, CallAtTheEndOfASequenceFiresOnceOnTheLastFrame) {
    Node* n = addNode();
    std::vector<uint64_t> fired;
    const uint64_t k = director().frameCount();
    n->runAction(act::sequence({act::moveBy(0.5f, {10, 0}), act::delay(0.5f),
                                act::call([&] { fired.push_back(director().frameCount()); })}));
    frames(120);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0], k + 60);
}

TEST_F(ActionTiming, ActionsStartedDuringAFrameFirstStepInTheNext) {
    Node* n = addNode();
    uint64_t innerStart = 0;
    // A call that runs another action: that one takes its first step one frame later.
    n->runAction(act::call([&] {
        n->runAction(act::tween(1.0f, [&](Node*, float) {
            if (!innerStart) innerStart = director().frameCount();
        }));
    }));
    const uint64_t k = director().frameCount();
    frames(3);
    EXPECT_EQ(innerStart, k + 2);
}

} // namespace
} // namespace eng::testing
