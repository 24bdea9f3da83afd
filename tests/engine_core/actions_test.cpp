// What actions do to a node: starting values read on the first step, easing curves, the shorter
// turn, blinking, composition, tags, and callbacks that stop or remove their own node.
#include "fixture.h"

#include <cmath>

namespace eng::testing {
namespace {

using Actions = EngineTest;

// Half-second steps are 30 frames long, so the checks fall at the end of the first move, half way
// through the second (y = 25 of 50), and at frame 60. There the second move ends at (100, 50) and
// the call overwrites that in the same frame.
TEST_F(Actions, MoveInASequenceStartsWhereThePreviousStepLeftTheNode) {
    Node* n = addNode();
    n->runAction(act::sequence({act::moveTo(0.5f, {100, 0}), act::moveBy(0.5f, {0, 50}),
                                act::call([n] { n->setPosition(0, 300); }), act::moveBy(0.5f, {20, 0})}));
    frames(30);
    EXPECT_EQ(n->getPosition(), Vec2(100, 0));
    frames(15);
    EXPECT_NEAR(n->getPositionX(), 100, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 25, 1e-3);
    frames(15);
    // The last move starts from where the call put the node, not from where it was built.
    EXPECT_NEAR(n->getPositionX(), 0, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 300, 1e-3);
    // The relative move adds its 20 to the x of 0 that the call left, giving (20, 300). Had it
    // captured its start when the sequence was built or run, the call's position would be lost
    // here.
    frames(30);
    EXPECT_EQ(n->getPosition(), Vec2(20, 300));
}

// If moveBy took its start inside runAction, it would run from x = 0 and end at 10. Reading it on
// the first step picks up the 50 set afterwards, so it ends at 60.
TEST_F(Actions, StartingValuesAreReadOnTheFirstStepNotWhenRun) {
    Node* n = addNode();
    n->runAction(act::moveBy(1.0f, {10, 0}));
    n->runAction(act::fadeTo(1.0f, 0));
    n->setPosition(50, 0); // after runAction, before the first step
    n->setOpacity(100);
    frames(60);
    EXPECT_EQ(n->getPosition(), Vec2(60, 0));
    EXPECT_EQ(n->getOpacity(), 0);
}

TEST_F(Actions, EasingsStartAtZeroEndAtOneAndKeepTheirShape) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        Ptr<Action> (*wrap)(Ptr<Action>);
        float atQuarter; // eased value at a quarter of the time
        bool overshoots;
    };
    // The quarter values can be worked out by hand: 0.25 squared is 0.0625, the square root of
    // 0.25 is 0.5, and the first arc of the bounce gives 7.5625 * 0.0625 = 0.4727. backOut is the
    // one curve here that rises above 1 before settling.
    const Case cases[] = {
        {"easeIn 2", [](Ptr<Action> a) { return act::easeIn(std::move(a), 2); }, 0.0625f, false},
        {"easeOut 2", [](Ptr<Action> a) { return act::easeOut(std::move(a), 2); }, 0.5f, false},
        {"backOut", [](Ptr<Action> a) { return act::backOut(std::move(a)); }, 0.8174f, true},
        {"bounceOut", [](Ptr<Action> a) { return act::bounceOut(std::move(a)); }, 0.4727f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        std::vector<float> seen;
        n->runAction(c.wrap(act::tween(1.0f, [&](Node*, float t) { seen.push_back(t); })));
        // One frame more than the 60 the tween needs, so the count below also shows that a
        // finished tween gets no extra call. The tween must be over before the loop body ends, as
        // its lambda holds a reference to seen.
        frames(61);
        ASSERT_EQ(seen.size(), 60u);
        EXPECT_NEAR(seen[14], c.atQuarter, 1e-3); // frame 15 of 60
        // Compared exactly, not with a tolerance: an eased action has to finish on 1 itself, or a
        // move would stop just short of its target.
        EXPECT_EQ(seen.back(), 1.0f);
        EXPECT_GE(seen.front(), 0.0f);
        const float top = *std::max_element(seen.begin(), seen.end());
        EXPECT_EQ(top > 1.0f, c.overshoots);
    }
}

// backOut passes its target on the way, so the exact comparison shows that the last step lands on
// the target and keeps nothing of the overshoot.
TEST_F(Actions, EasedMoveEndsExactlyAtItsTarget) {
    Node* n = addNode();
    n->runAction(act::backOut(act::moveTo(0.5f, {80, 40})));
    frames(30);
    EXPECT_EQ(n->getPosition(), Vec2(80, 40));
}

TEST_F(Actions, RotateToTakesTheShorterWayRound) {
    struct Case {
        float from, to, half; // rotation half way
    };
    // The half-way values reveal the direction. From 350 to 10 the short way is +20, so half way
    // is 360, where the long way would give 180. From 0 to 270 it is -90, so half way is -45.
    const Case cases[] = {{350, 10, 360}, {10, 350, 0}, {0, 270, -45}, {-170, 170, -180}, {45, 45, 45}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
        Node* n = addNode();
        n->setRotation(c.from);
        n->runAction(act::rotateTo(1.0f, c.to));
        frames(30);
        EXPECT_NEAR(n->getRotation(), c.half, 1e-3);
        frames(30);
        // The node may end a whole turn away from the requested angle: 350 to 10 ends at 370, and
        // 10 to 350 ends at -10. The difference is therefore taken modulo 360, with 720 added
        // first to keep the operand of fmod positive, as in -10 - 350 + 720 = 360.
        const float turned = std::fmod(n->getRotation() - c.to + 720.0f, 360.0f);
        EXPECT_NEAR(turned, 0, 1e-3);
    }
}

TEST_F(Actions, BlinkEndsAsVisibleAsItBegan) {
    for (bool visible : {true, false}) {
        SCOPED_TRACE(visible ? "visible" : "hidden");
        Node* n = addNode();
        n->setVisible(visible);
        n->runAction(act::blink(1.0f, 3));
        int changes = 0;
        // Starting from the node's own visibility makes a flip on the very first frame count as a
        // change.
        bool last = visible;
        for (int i = 0; i < 60; ++i) {
            director().stepFrame();
            if (n->isVisible() != last) ++changes;
            last = n->isVisible();
        }
        EXPECT_EQ(changes, 6); // three off-and-on cycles
        EXPECT_EQ(n->isVisible(), visible);
    }
}

// One blink spread over 60 frames still has the node hidden at frame 10. Stopping there must put
// back the visibility the action found, or an interrupted blink would leave its node invisible for
// good.
TEST_F(Actions, BlinkStoppedHalfWayRestoresTheVisibility) {
    Node* n = addNode();
    n->runAction(act::blink(1.0f, 1));
    frames(10);
    ASSERT_FALSE(n->isVisible());
    n->stopAllActions();
    EXPECT_TRUE(n->isVisible());
}

// The parts end on frames 15, 30 and 60 (move, scale, fade). The call after the spawn has to wait
// for the fade, the longest, although it is listed second.
TEST_F(Actions, SpawnLastsAsLongAsItsLongestPart) {
    Node* n = addNode();
    uint64_t doneAt = 0;
    const uint64_t k = director().frameCount();
    n->runAction(
        act::sequence({act::spawn({act::moveBy(0.25f, {10, 0}), act::fadeOut(1.0f), act::scaleTo(0.5f, 2)}),
                       act::call([&] { doneAt = director().frameCount(); })}));
    frames(15);
    EXPECT_EQ(n->getPosition(), Vec2(10, 0));
    EXPECT_GT(n->getOpacity(), 0);
    frames(45);
    EXPECT_EQ(doneAt, k + 60);
    EXPECT_EQ(n->getOpacity(), 0);
    EXPECT_EQ(n->getScale(), 2.0f);
}

TEST_F(Actions, RepeatsRunWholeRoundsOnExactFrames) {
    Node* n = addNode();
    // Four rounds of 15 frames end on frame 60 exactly. A frame lost between rounds would push the
    // end to frame 63 or later.
    n->runAction(act::repeat(act::moveBy(0.25f, {10, 0}), 4));
    frames(59);
    EXPECT_LT(n->getPositionX(), 40);
    frames(1);
    EXPECT_EQ(n->getPositionX(), 40);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);

    std::vector<uint64_t> ticks;
    const uint64_t k = director().frameCount();
    n->runAction(act::repeatForever(
        act::sequence({act::delay(0.1f), act::call([&] { ticks.push_back(director().frameCount()); })})));
    frames(600);
    ASSERT_EQ(ticks.size(), 100u);
    // 0.1 s is 6 frames, so tick i is due at k + 6 * (i + 1), the hundredth at k + 600. Checking
    // them one by one catches rounding errors that add up over many rounds, which a bare count
    // could miss.
    for (std::size_t i = 0; i < ticks.size(); ++i)
        EXPECT_EQ(ticks[i], k + 6 * (i + 1));
}

TEST_F(Actions, StoppingAFinishedActionByItsOldPointerDoesNothing) {
    Node* n = addNode();
    Action* done = n->runAction(act::moveBy(0.1f, {1, 0}));
    Action* running = n->runAction(act::moveBy(1, {1, 0}));
    // The 0.1 s move ends on frame 6, so by now done may point to freed memory while running is
    // still active.
    frames(10);
    n->stopAction(done); // finished and released: must not be touched
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    n->stopAction(running);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(Actions, TagsStopEveryActionWithTheTagAndNoOther) {
    Node* n = addNode();
    n->runAction(act::tagged(act::moveBy(1, {10, 0}), 7));
    n->runAction(act::tagged(act::fadeOut(1), 7));
    Action* other = n->runAction(act::tagged(act::scaleTo(1, 2), 8));
    EXPECT_EQ(n->getActionByTag(8), other);
    EXPECT_NE(n->getActionByTag(7), nullptr);
    // No frame has been stepped since the actions were run, so the two tagged 7 never change the
    // node. That is why position and opacity still have their initial values after 60 frames,
    // while the scale tagged 8 reaches 2.
    n->stopActionsByTag(7);
    EXPECT_EQ(n->getActionByTag(7), nullptr);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    frames(60);
    EXPECT_EQ(n->getPosition(), Vec2(0, 0));
    EXPECT_EQ(n->getOpacity(), 255);
    EXPECT_EQ(n->getScale(), 2.0f);
}

TEST_F(Actions, ShowHideTintAndScaleBy) {
    Node* n = addNode();
    n->setScale(2);
    n->runAction(act::sequence({act::hide(), act::delay(0.5f), act::show()}));
    n->runAction(act::tintTo(0.5f, {0, 128, 255}));
    // The factors multiply the current scale of 2 on each axis: 2 * 3 = 6 and 2 * 0.5 = 1.
    n->runAction(act::scaleBy(0.5f, 3, 0.5f));
    frames(1);
    EXPECT_FALSE(n->isVisible());
    frames(29);
    EXPECT_TRUE(n->isVisible());
    EXPECT_EQ(n->getColor(), Color3B(0, 128, 255));
    EXPECT_EQ(n->getScaleX(), 6.0f);
    EXPECT_EQ(n->getScaleY(), 1.0f);
}

TEST_F(Actions, CallbackThatRemovesItsOwnNodeStopsTheRestSafely) {
    // A weak handle does not keep the node alive, so it can tell when the node is released. The
    // raw pointer stays inside the block below, because it dangles once the callback's frame is
    // over.
    Weak<Node> handle;
    bool after = false;
    {
        Node* n = addNode();
        handle = n->weak();
        n->runAction(act::sequence({act::delay(0.1f), act::call([n, &handle] {
                                        n->removeFromParent();
                                        // Still alive inside its own callback.
                                        EXPECT_FALSE(handle.expired());
                                    }),
                                    act::call([&] { after = true; }), act::moveBy(1, {5, 5})}));
    }
    frames(6);
    EXPECT_FALSE(after);
    EXPECT_TRUE(handle.expired()); // released at the end of that frame
    EXPECT_EQ(scene().getChildrenCount(), 0u);
    frames(10);
    // The director's list of actions must be empty too: an entry left behind would refer to a node
    // that no longer exists.
    EXPECT_EQ(engine_->director().actions().size(), 0u);
}

TEST_F(Actions, RemoveSelfAndStoppingItsOwnActionFromACallback) {
    Node* a = addNode();
    Weak<Node> aw = a->weak();
    a->runAction(act::sequence({act::moveBy(0.1f, {1, 0}), act::removeSelf(), act::moveBy(1, {100, 0})}));
    Node* b = addNode();
    int calls = 0;
    // The delay is 3 frames, so left alone the loop would call ten times in the 30 frames stepped
    // below. The callback stops the very action that is calling it, and the repeat must not begin
    // another round after that.
    b->runAction(act::repeatForever(act::sequence({act::delay(0.05f), act::call([b, &calls] {
                                                       ++calls;
                                                       b->stopAllActions();
                                                   })})));
    frames(30);
    EXPECT_TRUE(aw.expired());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
}

TEST_F(Actions, RunBeforeEnteringWaitsAndOneActionRunTwiceRunsACopy) {
    auto n = Node::create();
    auto move = act::moveBy(0.5f, {30, 0});
    n->runAction(move);
    frames(10); // not running: nothing moves
    EXPECT_EQ(n->getPosition(), Vec2(0, 0));
    // The waiting move starts counting its time when the node enters the scene, not when it was
    // run. It therefore finishes in the same 30 frames as the copy started on the other node.
    scene().addChild(n);
    Node* other = addNode();
    // An action holds the progress of one run on one node. Sharing the object would mix up the two
    // nodes, so the second runAction returns a different pointer, which is the one to use for
    // stopping it.
    Action* copy = other->runAction(move); // still running on n
    EXPECT_NE(copy, move.get());
    frames(30);
    EXPECT_EQ(n->getPosition(), Vec2(30, 0));
    EXPECT_EQ(other->getPosition(), Vec2(30, 0));
}

TEST_F(Actions, RemovedNodeStopsItsActions) {
    // The owning pointer keeps the node alive through removeFromParent, so it can be inspected and
    // added again.
    auto keep = Node::create();
    scene().addChild(keep);
    keep->runAction(act::moveBy(1, {60, 0}));
    frames(30);
    keep->removeFromParent();
    EXPECT_EQ(keep->getNumberOfRunningActions(), 0u);
    // Entering again does not revive the old move: x stays at 30, where half of the 60-frame move
    // had taken it.
    scene().addChild(keep);
    frames(60);
    EXPECT_NEAR(keep->getPositionX(), 30, 1e-3);
}

} // namespace
} // namespace eng::testing
