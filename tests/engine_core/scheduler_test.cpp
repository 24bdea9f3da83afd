// Timers and per-frame updates: exact firing frames, one timer per key, order within a frame,
// and callbacks that remove their own node.
#include "fixture.h"

namespace eng::testing {
namespace {

using SchedulerTest = EngineTest;

// A frame is 1/60 s, so 0.05 s is three frames and 300 frames give 100 firings, at k + 3, k + 6
// and on to k + 300. Checking each frame number over that length shows up rounding errors that add
// up. The callback gets the time since its last firing, about 0.05, not the length of one frame.
TEST_F(SchedulerTest, TimerOfFiftyMillisecondsFiresOnEveryThirdFrame) {
    Node* n = addNode();
    std::vector<uint64_t> fired;
    std::vector<float> passed;
    const uint64_t k = director().frameCount();
    n->schedule("tick", 0.05f, [&](float dt) {
        fired.push_back(director().frameCount());
        passed.push_back(dt);
    });
    frames(300);
    ASSERT_EQ(fired.size(), 100u);
    for (std::size_t i = 0; i < fired.size(); ++i) {
        EXPECT_EQ(fired[i], k + 3 * (i + 1));
        EXPECT_NEAR(passed[i], 0.05f, 1e-5f);
    }
}

TEST_F(SchedulerTest, IntervalsFireOnTheFirstFrameTheyHavePassed) {
    struct Case {
        float interval;
        std::vector<int> frames; // firing frames after scheduling, within 20
    };
    const Case cases[] = {
        {0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
        {0.1f, {6, 12, 18}},
        {0.04f, {3, 6, 9, 12, 15, 18}},
        {1.0f / 60, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
        {0.3f, {18}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        Node* n = addNode();
        std::vector<int> got;
        const uint64_t k = director().frameCount();
        n->schedule("t", c.interval,
                    [&](float) { got.push_back(static_cast<int>(director().frameCount() - k)); });
        frames(20);
        EXPECT_EQ(got, c.frames);
        // Removal drops the timer, whose callback refers to got and k. Both end with this pass of
        // the loop, while later cases go on stepping frames.
        n->removeFromParent();
    }
}

TEST_F(SchedulerTest, ReschedulingAKeyKeepsOneTimerAndItsElapsedTime) {
    Node* n = addNode();
    std::vector<uint64_t> fired;
    const uint64_t k = director().frameCount();
    auto fn = [&](float) { fired.push_back(director().frameCount() - k); };
    n->schedule("spawn", 0.1f, fn);
    frames(4);
    // The key keeps its 4 frames, about 0.067 s, which already exceeds the new 0.05 s. It fires on
    // frame 5 and then every third frame, 8 and 11. Starting from zero it would have fired on 7
    // first.
    n->schedule("spawn", 0.05f, fn); // 4 frames have passed: due at once
    EXPECT_EQ(director().scheduler().timerCount(), 1u);
    frames(8);
    EXPECT_EQ(fired, (std::vector<uint64_t>{5, 8, 11}));
    EXPECT_TRUE(n->isScheduled("spawn"));
    n->unschedule("spawn");
    EXPECT_FALSE(n->isScheduled("spawn"));
    frames(10);
    EXPECT_EQ(fired.size(), 3u);
}

TEST_F(SchedulerTest, OnceFiresOnceAndMayScheduleItselfAgain) {
    Node* n = addNode();
    std::vector<uint64_t> fired;
    const uint64_t k = director().frameCount();
    // The function refers to itself by reference, so the variable must outlive the timer's last
    // firing. Each new wait counts from the frame that fired, 30 frames for 0.5 s. The third call
    // schedules nothing, which leaves the key free.
    std::function<void(float)> again = [&](float) {
        fired.push_back(director().frameCount() - k);
        if (fired.size() < 3) n->scheduleOnce("later", 0.5f, again);
    };
    n->scheduleOnce("later", 0.5f, again);
    frames(200);
    EXPECT_EQ(fired, (std::vector<uint64_t>{30, 60, 90}));
    EXPECT_FALSE(n->isScheduled("later"));
}

class Recorder : public Node {
public:
    static Ptr<Recorder> make(std::string name, std::vector<std::string>* log) {
        auto r = eng::make<Recorder>();
        r->name_ = std::move(name);
        r->log_ = log;
        return r;
    }
    void update(float) override { log_->push_back(name_ + ".update"); }
    std::string name_;
    std::vector<std::string>* log_ = nullptr;
};

TEST_F(SchedulerTest, UpdatesRunBeforeTimersEachInOrderOfScheduling) {
    std::vector<std::string> log;
    auto a = Recorder::make("a", &log), b = Recorder::make("b", &log);
    scene().addChild(a);
    scene().addChild(b);
    // Scheduling order is set against the order of adding to the scene, and timers are scheduled
    // ahead of updates. The expected log thus shows that neither the tree order nor the mix of the
    // two kinds decides.
    b->schedule("t", 0, [&](float) { log.push_back("b.timer"); });
    a->schedule("t", 0, [&](float) { log.push_back("a.timer"); });
    b->scheduleUpdate();
    a->scheduleUpdate();
    director().stepFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"b.update", "a.update", "b.timer", "a.timer"}));
}

TEST_F(SchedulerTest, WhatIsScheduledDuringATickStartsNextFrame) {
    Node* n = addNode();
    std::vector<std::string> log;
    n->schedule("first", 0, [&](float) {
        log.push_back("first");
        // The check keeps the second tick from scheduling the key again, so the log shows one
        // plain start, a frame after the request.
        if (!n->isScheduled("second")) n->schedule("second", 0, [&](float) { log.push_back("second"); });
    });
    director().stepFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    director().stepFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "first", "second"}));
}

TEST_F(SchedulerTest, NodesThatDoNotRunAreSkippedAndTheirTimeStands) {
    auto n = Node::create();
    int fired = 0;
    n->schedule("t", 0.05f, [&](float) { ++fired; });
    frames(30);
    EXPECT_EQ(fired, 0);
    scene().addChild(n);
    // Had the 30 idle frames counted, the timer would be due on the first frame here. It needs its
    // full three frames of running instead.
    frames(2);
    EXPECT_EQ(fired, 0);
    frames(1);
    EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, NodeRemovedInsideItsOwnTimer) {
    Weak<Node> handle;
    int fired = 0;
    {
        Node* n = addNode();
        addNode(n); // a child with an update of its own
        handle = n->weak();
        // The callback holds a bare pointer, so it adds no reference of its own, and the handle
        // can expire at the end of the frame that fires it.
        n->schedule("die", 0.05f, [n, &fired](float) {
            ++fired;
            n->removeFromParent();
            n->setPosition(1, 1); // still alive until the frame ends
        });
    }
    frames(3);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(handle.expired());
    frames(10);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(director().scheduler().timerCount(), 0u);
}

TEST_F(SchedulerTest, RemovingANodeUnschedulesItsSubtree) {
    auto parent = Node::create();
    scene().addChild(parent);
    Node* child = addNode(parent.get());
    int fired = 0;
    child->schedule("t", 0, [&](float) { ++fired; });
    parent->scheduleUpdate();
    director().stepFrame();
    EXPECT_EQ(fired, 1);
    // The local reference keeps the parent and its child alive, so the same nodes can be added
    // back below and shown to have lost their timers.
    parent->removeFromParent();
    EXPECT_FALSE(child->isScheduled("t"));
    EXPECT_EQ(director().scheduler().updateCount(), 0u);
    scene().addChild(parent); // timers do not come back with it
    frames(5);
    EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, GlobalTimersRunWithoutANode) {
    int fired = 0;
    director().scheduler().scheduleGlobal("save", 0.5f, [&](float) { ++fired; });
    frames(60);
    EXPECT_EQ(fired, 2);
    // No node's removal can end a global timer, so it goes by its key. Until then 0.5 s fires on
    // frames 30 and 60.
    director().scheduler().unscheduleGlobal("save");
    frames(60);
    EXPECT_EQ(fired, 2);
}

} // namespace
} // namespace eng::testing
