// The node tree: draw order by z and arrival, negative z before the parent, tags, cascading
// opacity and colour, enter and exit hooks, and release at the end of the frame.
#include "fixture.h"

namespace eng::testing {
namespace {

using NodeTree = EngineTest;
using Names = std::vector<std::string>;

// Reads the children through sortedChildren(), so the names come out in draw order, not in the
// order of the addChild calls.
Names names(const Node& parent) {
    Names out;
    for (Node* c : parent.sortedChildren())
        out.push_back(c->getName());
    return out;
}

Ptr<Node> named(const std::string& name) {
    auto n = Node::create();
    n->setName(name);
    return n;
}

TEST_F(NodeTree, ChildrenSortByZThenArrivalAndReorderCountsAsArrival) {
    auto p = Node::create();
    p->addChild(named("a"));
    p->addChild(named("b"), 0);
    p->addChild(named("c"), -1);
    p->addChild(named("d"), 1, 42);
    p->addChild(named("e"));
    EXPECT_EQ(names(*p), (Names{"c", "a", "b", "e", "d"}));
    // The index counts on getChildren() holding the sorted order by now: c, a, b, e, d puts a at
    // 1. In order of adding, b would be there.
    Node* a = p->getChildren()[1].get();
    p->reorderChild(a, 0); // same z, new arrival: after its equals
    EXPECT_EQ(names(*p), (Names{"c", "b", "e", "a", "d"}));
    Node* b = p->getChildren()[1].get();
    b->setLocalZOrder(0); // unchanged z: stays
    EXPECT_EQ(names(*p), (Names{"c", "b", "e", "a", "d"}));
    // A changed z counts as a new arrival, so b lands behind d, which already has z 1.
    b->setLocalZOrder(1);
    EXPECT_EQ(names(*p), (Names{"c", "e", "a", "d", "b"}));
    EXPECT_EQ(p->getChildByTag(42)->getName(), "d");
    p->removeChildByTag(42);
    EXPECT_EQ(names(*p), (Names{"c", "e", "a", "b"}));
    EXPECT_EQ(p->getChildByTag(42), nullptr);
}

TEST_F(NodeTree, ReorderingSeveralChildrenAtOnceIsReorderingEachInTurn) {
    auto build = [] {
        auto p = Node::create();
        for (const char* n : {"a", "b", "c", "d", "e"})
            p->addChild(named(n), 4);
        p->addChild(named("low"), 0);
        p->addChild(named("high"), 5);
        return p;
    };
    auto oneByOne = build(), atOnce = build();
    // The outer loop runs over the wanted names, so the result keeps the caller's order, here d,
    // b, low, and not the order of the children. The pointers are gathered before anything is
    // reordered, so no loop walks the child list while it changes.
    auto pick = [](Node& p, std::initializer_list<const char*> wanted) {
        std::vector<Node*> out;
        for (const char* w : wanted)
            for (const auto& c : p.getChildren())
                if (c->getName() == w) out.push_back(c.get());
        return out;
    };
    for (Node* c : pick(*oneByOne, {"d", "b", "low"}))
        oneByOne->reorderChild(c, 4);
    auto stranger = named("stranger");
    std::vector<Node*> order = pick(*atOnce, {"d", "b", "low"});
    // Neither a node without this parent nor a null may disturb the rest of the batch: both are
    // passed over, and the stranger is not adopted.
    order.push_back(stranger.get());
    order.push_back(nullptr);
    atOnce->reorderChildren(order, 4);
    EXPECT_EQ(names(*atOnce), names(*oneByOne));
    // All three end at z 4 behind the untouched a, c, e, in the order given. The node low climbs
    // from z 0, and high stays last with z 5.
    EXPECT_EQ(names(*atOnce), (Names{"a", "c", "e", "d", "b", "low", "high"}));
    EXPECT_EQ(stranger->getParent(), nullptr);
}

// A node that writes its name when drawn.
class Marker : public Node {
public:
    // The log is a bare pointer that draw() writes through, so the Names must outlive each visit
    // of the node. The tests declare it ahead of their nodes for that.
    static Ptr<Marker> make(const std::string& name, Names* log) {
        auto m = eng::make<Marker>();
        m->setName(name);
        m->log_ = log;
        return m;
    }
    void draw(Renderer&, const DrawState& s) override {
        log_->push_back(getName());
        opacity = s.opacity;
        color = s.color;
    }
    Names* log_ = nullptr;
    // Stays at -1 until the first draw, and afterwards holds the opacity of the latest DrawState,
    // so a test must visit again to see a change.
    float opacity = -1;
    Color3B color;
};

TEST_F(NodeTree, VisitDrawsNegativeZFirstThenTheNodeThenTheRestAndSkipsHidden) {
    Names drawn;
    auto root = Marker::make("root", &drawn);
    auto a = Marker::make("a", &drawn), b = Marker::make("b", &drawn), c = Marker::make("c", &drawn);
    auto hidden = Marker::make("hidden", &drawn);
    hidden->addChild(Marker::make("under hidden", &drawn));
    hidden->setVisible(false);
    root->addChild(a, 2);
    root->addChild(b, -3);
    root->addChild(hidden, 1);
    root->addChild(c, -3);
    // A negative z counts only against the node's own parent: a-under is drawn just before a, but
    // after root, b and c.
    a->addChild(Marker::make("a-under", &drawn), -1);
    RecordingRenderer r;
    // The root is visited directly and never joins the scene, so drawing does not depend on the
    // node running.
    root->visit(r, DrawState{});
    EXPECT_EQ(drawn, (Names{"b", "c", "root", "a-under", "a"}));
}

// What is stacked at a point is the draw order read backwards, limited to the drawn nodes whose
// transformed box holds the point.
TEST_F(NodeTree, NodesAtAPointAreTheDrawnOnesThereFrontMostFirst) {
    Names drawn;
    auto root = Marker::make("root", &drawn);
    root->setContentSize({100, 100});
    // Builds a marker, hands it to the parent and returns a bare pointer, which stays valid
    // because the parent keeps the node. Position and size are in the parent's space, so the
    // caption at {0, 0} in the plate starts at (10, 10) of the root.
    auto add = [&](Node* parent, const std::string& name, int z, Vec2 at, Size size) {
        auto m = Marker::make(name, &drawn);
        m->setPosition(at);
        m->setContentSize(size);
        Marker* raw = m.get();
        parent->addChild(m, z);
        return raw;
    };
    Marker* back = add(root.get(), "back", -1, {0, 0}, {100, 100});
    Marker* plate = add(root.get(), "plate", 2, {10, 10}, {50, 50});
    add(plate, "plate-under", -1, {0, 0}, {50, 50});
    add(plate, "caption", 0, {0, 0}, {50, 50});
    // Added after plate with the same z, then moved down to 1, so it must be found behind plate
    // and everything under it.
    add(root.get(), "early", 2, {0, 0}, {100, 100})->setLocalZOrder(1);
    Marker* hidden = add(root.get(), "hidden", 5, {0, 0}, {100, 100});
    add(hidden, "under hidden", 0, {0, 0}, {100, 100});
    hidden->setVisible(false);
    // A node without size is still drawn, but its box holds no point, so it shows up in the
    // drawing log and in none of the lookups.
    add(root.get(), "empty", 6, {0, 0}, {0, 0});
    Marker* far = add(root.get(), "far", 7, {80, 80}, {10, 10});
    // Scaled by 4 about its centre at (85, 85), a 10 x 10 node spans 65 to 105.
    Marker* grown = add(root.get(), "grown", 8, {85, 85}, {10, 10});
    grown->setAnchorPoint({0.5f, 0.5f});
    grown->setScale(4);
    (void)back;
    (void)far;

    RecordingRenderer r;
    root->visit(r, DrawState{});
    const auto namesAt = [&](Vec2 p) {
        Names out;
        for (Node* n : nodesAt(*root, p)) out.push_back(n->getName());
        return out;
    };
    EXPECT_EQ(namesAt({20, 20}), (Names{"caption", "plate", "plate-under", "early", "root", "back"}));
    // (72, 72) lies in the grown box only because of the scaling. It is past the plate, which ends
    // at 60, and short of far, which starts at 80.
    EXPECT_EQ(namesAt({72, 72}), (Names{"grown", "early", "root", "back"})) << "scaled about its anchor";
    EXPECT_EQ(namesAt({88, 88}), (Names{"grown", "far", "early", "root", "back"}));
    EXPECT_EQ(namesAt({200, 20}), Names{}) << "outside every box";
    Names drawnBackwards(drawn.rbegin(), drawn.rend());
    // These three are drawn but do not cover (20, 20), so they leave the log before the
    // comparison. The hidden nodes need no such step, as they were never logged.
    std::erase_if(drawnBackwards, [](const std::string& n) { return n == "empty" || n == "far" || n == "grown"; });
    EXPECT_EQ(namesAt({20, 20}), drawnBackwards) << "the draw order, front first";
    root->setVisible(false);
    EXPECT_EQ(namesAt({20, 20}), Names{});
}

TEST_F(NodeTree, OpacityAndColourCascadeOnlyWhenTheParentOptsIn) {
    Names drawn;
    auto parent = Marker::make("parent", &drawn);
    auto child = Marker::make("child", &drawn);
    Marker* c = child.get();
    parent->addChild(child);
    parent->setOpacity(128);
    parent->setColor({255, 0, 128});
    c->setOpacity(128);
    RecordingRenderer r;
    parent->visit(r, DrawState{});
    // Without the opt-in the child shows just its own values, 128 and white, whatever the parent
    // has.
    EXPECT_EQ(c->getDisplayedOpacity(), 128);
    EXPECT_EQ(c->getDisplayedColor(), Color3B::white());
    EXPECT_NEAR(c->opacity, 128 / 255.0f, 1e-4);

    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    parent->visit(r, DrawState{});
    // 128 * 128 / 255 is 64.25, shown as 64. The drawn value may come from 64 / 255 = 0.2510 or
    // from (128 / 255) squared = 0.2520, and the tolerance of 2e-3 around 0.25 admits both.
    EXPECT_EQ(c->getDisplayedOpacity(), 64);
    EXPECT_EQ(c->getDisplayedColor(), Color3B(255, 0, 128));
    EXPECT_NEAR(c->opacity, 0.25f, 2e-3);
    EXPECT_EQ(c->color, Color3B(255, 0, 128));
}

// Writes its hooks; checks that the parent runs while a child enters or exits.
class Hooked : public Node {
public:
    static Ptr<Hooked> make(const std::string& name, Names* log) {
        auto h = eng::make<Hooked>();
        h->setName(name);
        h->log_ = log;
        return h;
    }
    void onEnter() override {
        Node::onEnter();
        log_->push_back(getName() + " enter" +
                        (getParent() && !getParent()->isRunning() ? " (parent stopped)" : ""));
    }
    // Logs before the base call, which takes the children out, so a parent's line comes ahead of
    // theirs. That is the reverse of onEnter. The suffix appears if a parent has stopped before
    // its child exits, and no expected list contains it.
    void onExit() override {
        log_->push_back(getName() + " exit" +
                        (getParent() && !getParent()->isRunning() ? " (parent stopped)" : ""));
        Node::onExit();
    }
    Names* log_ = nullptr;
};

TEST_F(NodeTree, EnterAndExitFollowTheRunningTree) {
    Names log;
    auto p = Hooked::make("p", &log);
    p->addChild(Hooked::make("c1", &log));
    // The z of -1 makes c2 enter and exit ahead of c1 although it was added later: the hooks
    // follow draw order.
    p->addChild(Hooked::make("c2", &log), -1);
    EXPECT_TRUE(log.empty());
    scene().addChild(p);
    // The base onEnter enters the children, so an overrider that logs after it comes last.
    EXPECT_EQ(log, (Names{"c2 enter", "c1 enter", "p enter"}));
    EXPECT_TRUE(p->isRunning());
    log.clear();
    p->addChild(Hooked::make("late", &log)); // a running parent enters it at once
    EXPECT_EQ(log, (Names{"late enter"}));
    log.clear();
    p->removeFromParent();
    EXPECT_EQ(log, (Names{"p exit", "c2 exit", "c1 exit", "late exit"}));
    EXPECT_FALSE(p->isRunning());
    // The removed node keeps its children, and they must have stopped along with it.
    for (auto& c : p->getChildren())
        EXPECT_FALSE(c->isRunning());
}

TEST_F(NodeTree, RemovedNodesLiveToTheEndOfTheFrameThenWeakHandlesReadNull) {
    Weak<Node> handle;
    {
        auto n = Node::create();
        handle = n;
        // Moving the pointer gives up the local reference, so the scene is left as the owner and
        // the weak handle can expire later.
        scene().addChild(std::move(n));
    }
    // The counted reference from lock() is gone after this statement. The bare pointer stays
    // usable through the removal, until stepFrame() ends the node's life.
    Node* n = handle.lock().get();
    n->removeFromParent();
    EXPECT_FALSE(handle.expired());
    EXPECT_EQ(n->getParent(), nullptr);
    director().stepFrame();
    EXPECT_TRUE(handle.expired());

    // A holder with a counted reference keeps a removed node.
    auto kept = Node::create();
    scene().addChild(kept);
    kept->removeFromParent();
    director().stepFrame();
    // Just the local reference is left, so the one that carried the node to the end of the frame
    // has been dropped.
    EXPECT_EQ(kept.use_count(), 1);
}

TEST_F(NodeTree, BadAdditionsAreRefusedWithAMessage) {
    LogCapture logs;
    auto p = Node::create();
    auto c = Node::create();
    p->addChild(c);
    auto other = Node::create();
    other->addChild(c); // already has a parent
    c->addChild(p);     // its own ancestor
    p->addChild(nullptr);
    EXPECT_EQ(c->getParent(), p.get());
    EXPECT_EQ(other->getChildrenCount(), 0u);
    EXPECT_EQ(c->getChildrenCount(), 0u);
    // One line for each refused call. The count is exact, so an extra message from the valid
    // addChild would fail here too.
    EXPECT_EQ(logs.lines().size(), 3u);
}

TEST_F(NodeTree, VisibilityInTheTree) {
    Node* a = addNode();
    Node* b = addNode(a);
    EXPECT_TRUE(b->isVisibleInTree());
    a->setVisible(false);
    // isVisible() reads the node's own flag, which hiding the parent leaves alone, while
    // isVisibleInTree() also asks the ancestors.
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(b->isVisibleInTree());
}

} // namespace
} // namespace eng::testing
