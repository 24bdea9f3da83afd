// Touch dispatch: the order began is offered in, claiming, swallowing, and listeners that come,
// go or lose their node while touches are delivered.
#include "fixture.h"

namespace eng::testing {
namespace {

// Drives the touch dispatcher through the director: a test queues input events, steps a frame and
// compares what the listeners wrote with the expected lines. Queueing delivers nothing; stepFrame
// hands the events out in the order they came. A listener's answer to began decides whether it
// hears the later phases of that touch. The listeners of a test share one log, so it shows both
// who heard an event and in which order.
class TouchTest : public EngineTest {
protected:
    // A listener that writes "<name> <phase>" and claims (and swallows) as told.
    Ptr<TouchListener> listener(const std::string& name, bool claims = false, bool swallows = false) {
        auto l = TouchListener::create();
        l->swallow = swallows;
        l->onBegan = [this, name, claims](const Touch&) {
            log.push_back(name + " began");
            return claims;
        };
        l->onMoved = [this, name](const Touch&) { log.push_back(name + " moved"); };
        l->onEnded = [this, name](const Touch&) { log.push_back(name + " ended"); };
        l->onCancelled = [this, name](const Touch&) { log.push_back(name + " cancelled"); };
        return l;
    }
    void input(InputEvent::Type type, Vec2 at = {10, 10}, int id = 0) {
        InputEvent e;
        e.type = type;
        e.pos = at;
        e.touchId = id;
        director().queueInput(e);
    }
    void tap() {
        input(InputEvent::Type::TouchDown);
        input(InputEvent::Type::TouchMove);
        input(InputEvent::Type::TouchUp);
        director().stepFrame();
    }
    TouchDispatcher& touches() { return director().touches(); }
    std::vector<std::string> log;
};

using Lines = std::vector<std::string>;

TEST_F(TouchTest, BeganGoesToLowFixedThenFrontMostNodesThenHighFixed) {
    Node* a = addNode();
    Node* a1 = addNode(a);
    a1->setLocalZOrder(-1); // drawn before a
    Node* a2 = addNode(a);
    a2->setLocalZOrder(1);
    Node* b = addNode(); // after a: drawn over a's whole subtree
    touches().addListener(listener("+3"), 3);
    touches().addListener(listener("a"), a);
    touches().addListener(listener("b"), b);
    touches().addListener(listener("-1"), -1);
    touches().addListener(listener("a1"), a1);
    touches().addListener(listener("+1"), 1);
    touches().addListener(listener("a2"), a2);
    touches().addListener(listener("-2"), -2);
    touches().addListener(listener("scene"), &scene());
    // No listener claims, so the offer reaches them all and each hears began alone. The nodes are
    // drawn as scene, a1, a, a2, b; the offer takes them in reverse, between the negative and the
    // positive priorities, whatever order they were registered in.
    tap();
    EXPECT_EQ(log, (Lines{"-2 began", "-1 began", "b began", "a2 began", "a began", "a1 began", "scene began",
                          "+1 began", "+3 began"}));

    // Bringing a to the front changes the order at the next touch.
    log.clear();
    // The z-order stays 0, but among equals a now counts as the later arrival, so it and its
    // children are drawn over b.
    scene().reorderChild(a, 0);
    tap();
    EXPECT_EQ(log, (Lines{"-2 began", "-1 began", "a2 began", "a began", "a1 began", "b began", "scene began",
                          "+1 began", "+3 began"}));
}

TEST_F(TouchTest, ClaimersGetTheRestOfTheirTouchAndSwallowingEndsTheOffer) {
    struct Case {
        const char* name;
        bool frontClaims, frontSwallows, backClaims;
        Lines expected;
    };
    // In the last case front is set to swallow but does not claim, and back still gets the touch:
    // swallowing takes effect only together with a claim.
    const Case cases[] = {
        {"none claims", false, false, false, {"front began", "back began"}},
        {"front claims and swallows", true, true, true, {"front began", "front moved", "front ended"}},
        {"front claims, lets it through",
         true,
         false,
         true,
         {"front began", "back began", "front moved", "back moved", "front ended", "back ended"}},
        {"only back claims", false, true, true, {"front began", "back began", "back moved", "back ended"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        Node* back = addNode();
        Node* front = addNode(back); // a child is drawn after its parent
        touches().addListener(listener("back", c.backClaims), back);
        touches().addListener(listener("front", c.frontClaims, c.frontSwallows), front);
        tap();
        EXPECT_EQ(log, c.expected);
        // Removing back takes front with it, and the frame that follows lets both go, so this
        // round's listeners do not write into the next round's log.
        back->removeFromParent();
        director().stepFrame();
    }
}

TEST_F(TouchTest, CancelReachesClaimersAndTouchesAreTrackedById) {
    Node* n = addNode();
    auto l = listener("n", true);
    std::vector<Vec2> deltas;
    l->onMoved = [&](const Touch& t) { deltas.push_back(t.getDelta()); };
    touches().addListener(l, n);
    input(InputEvent::Type::TouchDown, {0, 0}, 1);
    input(InputEvent::Type::TouchDown, {5, 5}, 2);
    // Touch 1 moves from (0, 0) to (3, 4), hence the one delta expected. Measured from touch 2 at
    // (5, 5) it would have been (-2, -1).
    input(InputEvent::Type::TouchMove, {3, 4}, 1);
    input(InputEvent::Type::TouchCancel, {3, 4}, 1);
    input(InputEvent::Type::TouchMove, {9, 9}, 1); // after its end: no one hears it
    input(InputEvent::Type::TouchUp, {5, 6}, 2);
    director().stepFrame();
    EXPECT_EQ(log, (Lines{"n began", "n began", "n cancelled", "n ended"}));
    EXPECT_EQ(deltas, (std::vector<Vec2>{{3, 4}}));
}

TEST_F(TouchTest, ASecondDownOfTheSameTouchCancelsTheFirst) {
    touches().addListener(listener("l", true), -1);
    input(InputEvent::Type::TouchDown);
    // The first touch is closed with cancelled before the new one is offered, so the listener gets
    // an ending for each began it claimed.
    input(InputEvent::Type::TouchDown);   // its up was lost
    input(InputEvent::Type::TouchUp);
    director().stepFrame();
    EXPECT_EQ(log, (Lines{"l began", "l cancelled", "l began", "l ended"}));
}

TEST_F(TouchTest, NodeBoundListenersHearOnlyWhileTheirNodeRuns) {
    auto n = Node::create();
    touches().addListener(listener("n", true), n.get());
    tap();
    EXPECT_TRUE(log.empty());
    scene().addChild(n);
    tap();
    EXPECT_EQ(log, (Lines{"n began", "n moved", "n ended"}));
    log.clear();
    input(InputEvent::Type::TouchDown);
    director().stepFrame();
    // n still owns the node, so the silence that follows comes from the node no longer running,
    // not from its destruction. The listener gets neither ended nor cancelled, so it cannot count
    // on either to clean up.
    n->removeFromParent(); // removed while it holds the touch
    input(InputEvent::Type::TouchUp);
    director().stepFrame();
    EXPECT_EQ(log, (Lines{"n began"}));
}

TEST_F(TouchTest, ListenerDiesWithItsNode) {
    Weak<Node> handle;
    {
        Node* n = addNode();
        handle = n->weak();
        touches().addListener(listener("n"), n);
        touches().addListener(listener("n2"), n);
        n->removeFromParent();
    }
    // Removal alone does not drop the listeners; the count falls once the next frame has run.
    EXPECT_EQ(touches().listenerCount(), 2u);
    director().stepFrame();
    EXPECT_TRUE(handle.expired());
    EXPECT_EQ(touches().listenerCount(), 0u);
}

TEST_F(TouchTest, AddedDuringADispatchHearsFromTheNextTouchRemovedStopsAtOnce) {
    auto late = listener("late", true);
    auto doomed = listener("doomed", true);
    auto first = listener("first");
    // Both changes concern listeners whose turn comes after this one in the same offer. Each of
    // them would claim, and so leave lines in the log, if it were still, or already, taking part.
    first->onBegan = [&](const Touch&) {
        log.push_back("first began");
        touches().removeListener(doomed.get());
        touches().addListener(late, 5);
        return false;
    };
    touches().addListener(first, -1);
    touches().addListener(doomed, 1);
    tap();
    EXPECT_EQ(log, (Lines{"first began"}));
    log.clear();
    // Without its callback first claims nothing, and late is not added a second time.
    first->onBegan = nullptr;
    tap();
    EXPECT_EQ(log, (Lines{"late began", "late moved", "late ended"}));
}

TEST_F(TouchTest, RemovingAClaimerDuringItsTouchStopsItsEvents) {
    auto l = listener("l", true);
    touches().addListener(l, -1);
    input(InputEvent::Type::TouchDown);
    director().stepFrame();
    // No cancelled is sent for the touch it held: the log ends at began.
    touches().removeListener(l.get());
    input(InputEvent::Type::TouchUp);
    director().stepFrame();
    EXPECT_EQ(log, (Lines{"l began"}));
}

TEST_F(TouchTest, DisabledListenerHearsNothing) {
    auto l = listener("l", true);
    l->enabled = false;
    touches().addListener(l, &scene());
    tap();
    EXPECT_TRUE(log.empty());
}

} // namespace
} // namespace eng::testing
