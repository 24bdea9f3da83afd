// Node to world transforms: position by the anchor (or the corner), scale and rotation about the
// anchor, clockwise degrees, mirroring, nesting, and the way back.
#include "fixture.h"

namespace eng::testing {
namespace {

using Transforms = EngineTest;

// Compares to a thousandth, since sines and cosines in floating point leave a tiny rest where a
// quarter or half turn should give zero.
void expectNear(Vec2 got, Vec2 want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
}

// The rows follow one rule: take anchor times size from the local point, scale, turn clockwise,
// then add the position; an ignored anchor adds anchor times size back as well. In the row that
// scales by 2 with an ignored anchor, (0, 0) becomes (-10, -5), then (-20, -10), and adding (10,
// 5) gives (-10, -5).
TEST_F(Transforms, SingleNodeCases) {
    struct Case {
        const char* name;
        Vec2 position, anchor;
        Size size;
        bool ignoreAnchor;
        float sx, sy, rotation;
        Vec2 local, world;
    };
    const Case cases[] = {
        {"plain node: its origin at the position",
         {100, 200},
         {0, 0},
         {0, 0},
         false,
         1,
         1,
         0,
         {3, 4},
         {103, 204}},
        {"scale about the origin", {100, 200}, {0, 0}, {0, 0}, false, 2, 3, 0, {3, 4}, {106, 212}},
        {"anchor in the middle lands on the position",
         {50, 50},
         {0.5f, 0.5f},
         {20, 10},
         false,
         1,
         1,
         0,
         {0, 0},
         {40, 45}},
        {"clockwise: right turns down", {100, 100}, {0, 0}, {0, 0}, false, 1, 1, 90, {10, 0}, {100, 90}},
        {"clockwise: up turns right", {100, 100}, {0, 0}, {0, 0}, false, 1, 1, 90, {0, 10}, {110, 100}},
        {"half turn about the anchor", {50, 50}, {0.5f, 0.5f}, {20, 10}, false, 1, 1, 180, {0, 0}, {60, 55}},
        {"mirrored in x", {100, 0}, {0, 0}, {0, 0}, false, -1, 1, 0, {10, 5}, {90, 5}},
        {"mirrored about the anchor keeps the anchor",
         {50, 50},
         {0.5f, 0.5f},
         {20, 10},
         false,
         -1,
         1,
         0,
         {10, 5},
         {50, 50}},
        {"ignored anchor: the corner at the position",
         {0, 0},
         {0.5f, 0.5f},
         {20, 10},
         true,
         1,
         1,
         0,
         {0, 0},
         {0, 0}},
        {"ignored anchor still scales about it",
         {0, 0},
         {0.5f, 0.5f},
         {20, 10},
         true,
         2,
         2,
         0,
         {0, 0},
         {-10, -5}},
        {"ignored anchor still turns about it",
         {0, 0},
         {0.5f, 0.5f},
         {20, 10},
         true,
         1,
         1,
         180,
         {0, 0},
         {20, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        n->setAnchorPoint(c.anchor);
        n->setContentSize(c.size);
        n->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        n->setPosition(c.position);
        n->setScale(c.sx, c.sy);
        n->setRotation(c.rotation);
        expectNear(n->convertToWorldSpace(c.local), c.world);
        // The way back exists because no row has a zero scale; a row with one could not pass here.
        expectNear(n->convertToNodeSpace(c.world), c.local);
    }
}

TEST_F(Transforms, NestedScaledRotatedAndMirroredNodes) {
    Node* p = addNode();
    p->setPosition(300, 400);
    p->setRotation(90);
    p->setScale(2);
    Node* c = addNode(p);
    c->setPosition(10, 0);
    c->setScaleX(-1);
    Node* g = addNode(c);
    g->setPosition(5, 5);
    // (5,5) mirrored -> (-5,5), +(10,0) -> (5,5), doubled -> (10,10), quarter turn clockwise
    // -> (10,-10), +(300,400).
    expectNear(g->convertToWorldSpace({0, 0}), {310, 390});
    // Step by step: (6, 5) mirrored is (-6, 5), plus (10, 0) is (4, 5), doubled is (8, 10), turned
    // is (10, -8), and with (300, 400) added it is (310, 392).
    expectNear(g->convertToWorldSpace({1, 0}), {310, 392}); // mirrored: +x points up
    expectNear(g->convertToWorldSpace({0, 1}), {312, 390});

    // The way back, for points all over.
    for (Vec2 w : {Vec2{0, 0}, Vec2{640, 1136}, Vec2{-37.5f, 12}, Vec2{310, 390}})
        expectNear(g->convertToWorldSpace(g->convertToNodeSpace(w)), w);

    // A scaled scene scales about its centre.
    scene().setScale(0.5f);
    // The centre of the 640 x 1136 scene stays at (320, 568) and the corner moves halfway towards
    // it, to (320 - 160, 568 - 284).
    expectNear(scene().convertToWorldSpace({0, 0}), {160, 284});
}

TEST_F(Transforms, BoundingBoxesFollowTheTransform) {
    Node* p = addNode();
    p->setPosition(100, 100);
    p->setScale(2);
    Node* n = addNode(p);
    n->setContentSize({20, 10});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setRotation(90);
    // This box is in the parent's space, so the position and scale of p do not count yet. The
    // quarter turn makes 20 x 10 into 10 x 20, centred on the anchor at (0, 0).
    const Rect local = n->getBoundingBox();
    EXPECT_NEAR(local.minX(), -5, 1e-3);
    EXPECT_NEAR(local.minY(), -10, 1e-3);
    EXPECT_NEAR(local.size.width, 10, 1e-3);
    EXPECT_NEAR(local.size.height, 20, 1e-3);
    // Here p counts: the corner (-5, -10) doubled and moved by (100, 100) is (90, 80), and the
    // size doubles to 20 x 40.
    const Rect world = n->worldBoundingBox();
    EXPECT_NEAR(world.minX(), 90, 1e-3);
    EXPECT_NEAR(world.minY(), 80, 1e-3);
    EXPECT_NEAR(world.size.width, 20, 1e-3);
    EXPECT_NEAR(world.size.height, 40, 1e-3);
}

TEST_F(Transforms, DefaultAnchorsOfTheNodeKinds) {
    auto layer = Layer::create();
    auto colour = LayerColor::create({10, 20, 30, 40});
    auto sprite = Sprite::create();
    EXPECT_EQ(Node::create()->getAnchorPoint(), Vec2(0, 0));
    EXPECT_FALSE(Node::create()->isIgnoreAnchorPointForPosition());
    for (Node* n :
         {static_cast<Node*>(&scene()), static_cast<Node*>(layer.get()), static_cast<Node*>(colour.get())}) {
        SCOPED_TRACE(n->kind());
        EXPECT_EQ(n->getAnchorPoint(), Vec2(0.5f, 0.5f));
        EXPECT_TRUE(n->isIgnoreAnchorPointForPosition());
        // Neither layer was given a size when it was created, so both come out as large as the
        // scene.
        EXPECT_EQ(n->getContentSize(), Size(640, 1136));
        // With the anchor ignored the position (0, 0) is the corner, so the box starts there and
        // not at (-320, -568).
        EXPECT_EQ(n->getBoundingBox(), Rect(0, 0, 640, 1136));
    }
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_FALSE(sprite->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(colour->getColor(), Color3B(10, 20, 30));
    // The fourth component given to create ends up as the opacity, kept apart from the colour.
    EXPECT_EQ(colour->getOpacity(), 40);
}

} // namespace
} // namespace eng::testing
