// The enemies: set-up from their table row, the idle animation, wandering and steering, facing,
// damage, the defeat and fade-out animations, fever marking and the removal callback.
#include "BattleTestSupport.h"
#include "core/SoundManager.h"
#include "engine/action.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace {

using namespace battle_test;

// Puts single enemies on an owner screen and drives them in two ways: by whole frames, which run
// their animations, and by direct calls such as updateEnemy, updateMove or updateIdling, which
// advance one piece of behaviour without the rest. Counters, states and pictures are read and set
// straight on the node, so a case can start just before a change. The owner screen records the
// removal callback, which is how the tests see when a defeated or faded enemy leaves. The sound
// log is emptied by reading it, so the order of the checks on sounds matters.
class EnemyTest : public BattleTest {
protected:
    // An owner screen as the running scene, and an enemy of `row` on it at `at`.
    EnemyNode* addEnemy(int row, eng::Vec2 at = {320, 500}) {
        // The first call builds the screen and makes it the running scene; later calls put further
        // enemies on the same one.
        if (!owner_) {
            auto screen = eng::make<OwnerScreen>();
            // Taken before the move below, which hands the screen over to the scene.
            owner_ = screen.get();
            director().runWithScene(Base::wrapInScene(std::move(screen)));
            frames(1);
        }
        // The second argument is what getEnemyType later returns.
        auto enemy = EnemyNode::createEnemy(row, 0);
        EXPECT_TRUE(enemy);
        enemy->owner = owner_;
        enemy->setPosition(at);
        // Once this method returns, the parent keeps the enemy alive. A test that looks at the
        // enemy after its removal has to hold its own pointer from self().
        EnemyNode* raw = enemy.get();
        owner_->addChild(enemy, BattleScene::ENEMY_Z);
        return raw;
    }
    // Takes the list of played effects, so a call counts just the sounds since the previous one.
    // That is why a second call right after the first can expect 0.
    int effects(const std::string& name) {
        const auto played = audio().takeEffects();
        return static_cast<int>(std::count(played.begin(), played.end(), SoundManager::soundPath(name)));
    }
    static bool shows(const EnemyNode& e, int picture) {
        return e.frames[static_cast<std::size_t>(picture)]->isVisible();
    }

    // Not owned; the running scene holds the screen. Null until the first addEnemy.
    OwnerScreen* owner_ = nullptr;
};

// The row number picks both the values and the pictures: row 3 gives img_enemy3_1 to img_enemy3_3.
TEST_F(EnemyTest, SetUpBuildsTheEnemyFromTheRowOfItsCharacter) {
    // Row 3 of the shipped table: size 150, speed 2.4, 2 hit points, 3 experience.
    EnemyNode* e = addEnemy(3);
    EXPECT_EQ(e->getEnemyId(), 3);
    EXPECT_EQ(e->getEnemyType(), 0);
    EXPECT_FLOAT_EQ(e->getMaxSpeed(), 2.4f);
    EXPECT_EQ(e->getHitPoint(), 2);
    EXPECT_EQ(e->getHitPointMax(), 2);
    EXPECT_EQ(e->getExp(), 3);
    EXPECT_EQ(e->getStatus(), EnemyNode::STATUS_ALIVE);
    EXPECT_FALSE(e->getIsFeverEnemy());
    EXPECT_EQ(e->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));

    ASSERT_NE(e->body.lock().get(), nullptr);
    EXPECT_EQ(e->getChildByTag(EnemyNode::BODY_TAG), e->body.lock().get());
    // The table's size times 1.3: 150 gives 195. The 0.7 is a separate scale on the body and
    // leaves the content size alone.
    EXPECT_FLOAT_EQ(e->body.lock()->getContentSize().width, 195);
    EXPECT_FLOAT_EQ(e->body.lock()->getContentSize().height, 195);
    EXPECT_FLOAT_EQ(e->body.lock()->getScaleY(), 0.7f);
    EXPECT_EQ(e->body.lock()->getOpacity(), 0) << "the body itself is transparent";
    for (int i = 0; i < 3; ++i) {
        const eng::Sprite* picture = e->frames[static_cast<std::size_t>(i)].get();
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getTexturePath(), "Images/img_enemy3_" + std::to_string(i + 1) + ".png");
        EXPECT_EQ(picture->getParent(), e->body.lock().get());
        EXPECT_EQ(layout::centreOf(*picture), layout::centreOf(*e->body.lock())) << "centred on the body";
        EXPECT_EQ(picture->isVisible(), i == 0) << "pictures 2 and 3 start hidden";
    }
    // The start is drawn at random, so just its half-open ranges can be checked: x may be 20 but
    // not 620, y may be 200 but not 700.
    const eng::Vec2 start = e->getEnemyPosition();
    EXPECT_GE(start.x, 20);
    EXPECT_LT(start.x, 620);
    EXPECT_GE(start.y, 200);
    EXPECT_LT(start.y, 700);
}

// Row 0 ends after the size, so speed, hit points and experience have no cell. Rows 5 and -1 lie
// past the end and before the start of the table. Each missing value must read as 0 instead of
// failing.
TEST_F(EnemyTest, AMissingRowOrCellReadsAsZero) {
    useEnemyTable("id,name,memo,size,speed,hp,exp,needExp\n"
                  "0,short,,120\n");
    EnemyNode* shortRow = addEnemy(0);
    // The size cell is there, so it still counts: 120 times 1.3 is 156.
    EXPECT_FLOAT_EQ(shortRow->body.lock()->getContentSize().width, 156);
    EXPECT_EQ(shortRow->getMaxSpeed(), 0);
    EXPECT_EQ(shortRow->getHitPoint(), 0);
    EXPECT_EQ(shortRow->getExp(), 0);

    for (int row : {5, -1}) {
        EnemyNode* missing = addEnemy(row);
        EXPECT_EQ(missing->body.lock()->getContentSize(), eng::Size(0, 0)) << row;
        EXPECT_EQ(missing->getHitPointMax(), 0) << row;
        // Nothing to take: a tap on it does nothing, and it never moves.
        missing->touch(missing->getHitPointMax());
        EXPECT_EQ(missing->getStatus(), EnemyNode::STATUS_ALIVE) << row;
        const eng::Vec2 at = missing->getPosition();
        frames(1);
        for (int i = 0; i < 100; ++i)
            missing->updateEnemy();
        EXPECT_EQ(missing->getPosition(), at) << row;
    }
    // Covers the taps on both missing rows, since the sounds were not read before this.
    EXPECT_EQ(effects("se_puyon1"), 0);
}

// Just the height is limited, to 200 at the bottom and 750 at the top. The x value passes through
// even off the field, as -80 and 900 show.
TEST_F(EnemyTest, TargetsAreKeptInsideTheBandOfHeights) {
    EnemyNode* e = addEnemy(2);
    const struct {
        eng::Vec2 asked, kept;
    } cases[] = {
        {{100, 751}, {100, 750}}, {{100, 750}, {100, 750}}, {{-80, 199}, {-80, 200}},
        {{900, 200}, {900, 200}}, {{320, 480}, {320, 480}}, {{320, -5000}, {320, 200}},
    };
    for (const auto& c : cases) {
        // A wait half done, so that the two checks after setTargetPos see a real change: a new
        // target ends the wait and sets the enemy moving.
        e->waitCounter = 33;
        e->moveState = EnemyNode::MOVE_WAITING;
        e->setTargetPos(c.asked);
        EXPECT_EQ(e->targetPos, c.kept) << c.asked.x << "," << c.asked.y;
        EXPECT_EQ(e->moveState, EnemyNode::MOVE_MOVING);
        EXPECT_EQ(e->waitCounter, 0);
    }
}

// The pictures face left, so a target to the right mirrors the body with a negative x scale. The
// comparison is strict: from x 320 a target at 320 leaves it facing left, one at 321 turns it.
// Character 0 keeps the positive scale on both sides.
TEST_F(EnemyTest, EnemiesFaceTheirTargetExceptThoseOfTheFirstCharacter) {
    const struct {
        int charaId;
        float targetX;
        float bodyScaleX;
    } cases[] = {
        {2, 600, -0.7f}, {2, 100, 0.7f}, {2, 320, 0.7f}, {5, 321, -0.7f}, {0, 600, 0.7f}, {0, 100, 0.7f},
    };
    for (const auto& c : cases) {
        player().charaId = c.charaId;
        EnemyNode* e = addEnemy(c.charaId, {320, 400});
        e->setTargetPos({c.targetX, 400});
        EXPECT_FLOAT_EQ(e->body.lock()->getScaleX(), c.bodyScaleX) << c.charaId << " " << c.targetX;
        EXPECT_FLOAT_EQ(e->body.lock()->getScaleY(), 0.7f);
        // For character 0 just the scale is checked, not the flag.
        if (c.charaId != 0) {
            EXPECT_EQ(e->leftDirection, c.bodyScaleX > 0) << c.charaId << " " << c.targetX;
        }
    }
}

TEST_F(EnemyTest, SteeringEasesTowardTheTargetNoFasterThanTheSpeedLimit) {
    EnemyNode* e = addEnemy(2, {100, 300}); // speed limit 2.0
    // 400 across and 300 up make a distance of 500, which takes at least 250 steps at the limit of
    // 2. The 400 calls leave room for the slower steps at the end.
    e->setTargetPos({500, 600});
    float longest = 0;
    for (int i = 0; i < 400; ++i) {
        const eng::Vec2 before = e->getPosition();
        e->updateMove();
        // Keeps the longest single step, so one step above the limit anywhere on the way would
        // show.
        longest = std::max(longest, before.distance(e->getPosition()));
    }
    EXPECT_NEAR(longest, 2.0f, 1e-3f) << "the first steps run at the limit";
    EXPECT_TRUE(e->arriveTarget(EnemyNode::ARRIVAL_DISTANCE));
    EXPECT_LT(e->getPosition().distance({500, 600}), 1.0f);

    // A speed limit of 0 holds the enemy where it is; it still blinks.
    EnemyNode* still = addEnemy(2, {200, 300});
    still->setMaxSpeed(0);
    // Collects whether picture 2 was shown. Two entries mean that it was seen both shown and
    // hidden. A count lasts at most 129, so 300 updates run through more than one.
    std::set<bool> secondPictureShown;
    for (int i = 0; i < 300; ++i) {
        still->updateEnemy();
        secondPictureShown.insert(shows(*still, 1));
    }
    EXPECT_EQ(still->getPosition(), eng::Vec2(200, 300));
    EXPECT_EQ(secondPictureShown.size(), 2u) << "the idle animation runs";
}

// The second picture belongs to the upper half of the count, from 41 up, and the first to 40 and
// below. The third stays hidden while the enemy is idle.
TEST_F(EnemyTest, TheIdleAnimationShowsThePictureOfTheCounter) {
    EnemyNode* e = addEnemy(2);
    const struct {
        int counter;
        bool second;
    } cases[] = {{80, true}, {41, true}, {40, false}, {1, false}};
    for (const auto& c : cases) {
        e->blinkCounter = c.counter;
        e->updateIdling();
        EXPECT_EQ(shows(*e, 1), c.second) << c.counter;
        EXPECT_EQ(shows(*e, 0), !c.second) << c.counter;
        EXPECT_FALSE(shows(*e, 2));
    }
    // Running out re-aims at the same target and starts a new count of 80 to 129.
    e->moveState = EnemyNode::MOVE_WAITING;
    // A wait with 50 still to go, to show that the running out of the blink counter cuts it short.
    e->waitCounter = 50;
    e->targetPos = {400, 500};
    e->blinkCounter = 1;
    e->updateIdling();
    EXPECT_EQ(e->moveState, EnemyNode::MOVE_MOVING);
    EXPECT_EQ(e->targetPos, eng::Vec2(400, 500));
    EXPECT_GE(e->blinkCounter, 80);
    EXPECT_LE(e->blinkCounter, 129);
}

// Targets and waits are random, so the test checks limits over 3000 updates instead of fixed
// values. The ASSERTs stop at the first value out of range, which keeps a failure from being
// reported thousands of times.
TEST_F(EnemyTest, WanderingGoesFromChoosingToMovingToWaitingAndStaysInTheBand) {
    EnemyNode* e = addEnemy(4);
    std::set<int> states;
    for (int i = 0; i < 3000; ++i) {
        e->updateEnemy();
        states.insert(e->moveState);
        ASSERT_GE(e->targetPos.y, EnemyNode::TARGET_MIN_Y);
        ASSERT_LE(e->targetPos.y, EnemyNode::TARGET_MAX_Y);
        // Targets lie within 300 across and 400 up or down of the middle of the field.
        ASSERT_LE(std::abs(e->targetPos.x - 320), 300);
        if (e->moveState == EnemyNode::MOVE_WAITING) {
            ASSERT_GE(e->waitCounter, 0);
            ASSERT_LE(e->waitCounter, 179);
        }
    }
    EXPECT_EQ(states.count(EnemyNode::MOVE_MOVING), 1u);
    EXPECT_EQ(states.count(EnemyNode::MOVE_WAITING), 1u);
}

TEST_F(EnemyTest, ATapDefeatsTheEnemyAndItLeavesOnceTheAnimationEnds) {
    EnemyNode* e = addEnemy(3);
    // The enemy leaves its parent during the test, and `e` is still read afterwards; without this
    // pointer it would dangle.
    eng::Ptr<EnemyNode> keep = std::static_pointer_cast<EnemyNode>(e->self());
    // Damage equal to the maximum takes the 2 hit points to 0 in one tap.
    e->touch(e->getHitPointMax());
    EXPECT_EQ(e->getHitPoint(), 0);
    EXPECT_EQ(e->getStatus(), EnemyNode::STATUS_DEAD);
    EXPECT_EQ(e->getMaxSpeed(), 0) << "the full damage stops it";
    EXPECT_EQ(effects("se_puyon1"), 1);

    // The second tap finds no hit points: no damage, no sound.
    e->touch(e->getHitPointMax());
    EXPECT_EQ(e->getHitPoint(), 0);
    EXPECT_EQ(effects("se_puyon1"), 0);

    // Defeated, it neither moves nor animates.
    const eng::Vec2 at = e->getPosition();
    // The blink counter shows whether the idle animation ran, even when the picture would not have
    // changed.
    const int counter = e->blinkCounter;
    e->updateEnemy();
    EXPECT_EQ(e->getPosition(), at);
    EXPECT_EQ(e->blinkCounter, counter);

    // Stops two frames short, then runs over the end, so the callback is pinned to the end of the
    // animation within a few frames.
    frames(kDefeatFrames - 2);
    EXPECT_TRUE(owner_->events.empty()) << "0.8 s of defeat first";
    frames(2);
    EXPECT_EQ(owner_->events, std::vector<std::string>{"onEnemyDead"});
    EXPECT_EQ(owner_->senderOnScreen, std::vector<bool>{true}) << "the screen hears while the enemy is there";
    EXPECT_EQ(e->getParent(), nullptr);
    frames(60);
    EXPECT_EQ(owner_->events.size(), 1u) << "the callback fires once";
}

// The speed falls by the share of the maximum taken: 1 of 3 hit points leaves 1.6 times 2/3, about
// 1.07. By the same rule full damage leaves 0, which is why a defeated enemy stops.
TEST_F(EnemyTest, PartialDamageSlowsTheEnemy) {
    EnemyNode* e = addEnemy(4); // 3 hit points, speed 1.6
    e->touch(1);
    EXPECT_EQ(e->getHitPoint(), 2);
    EXPECT_EQ(e->getStatus(), EnemyNode::STATUS_ALIVE);
    EXPECT_FLOAT_EQ(e->getMaxSpeed(), 1.6f * (1 - 1.0f / 3));
    EXPECT_EQ(effects("se_puyon1"), 1);
}

TEST_F(EnemyTest, AFeverEnemyGlowsPulsesAndFadesAwayWhenTapped) {
    EnemyNode* e = addEnemy(5);
    eng::Ptr<eng::Node> keep = e->self();
    e->setEnemyPerticle(EnemyNode::NO_MARK);
    EXPECT_FALSE(e->getIsFeverEnemy()) << "kind 2 marks nothing";
    EXPECT_EQ(countChildrenOfKind(*e, "ParticleSystem"), 0);

    e->setEnemyPerticle(EnemyNode::FEVER_MARK);
    EXPECT_TRUE(e->getIsFeverEnemy());
    eng::ParticleSystem* glow = nullptr;
    // The glow is found by its type, as a direct child of the enemy and not of its body.
    for (const auto& c : e->getChildren())
        if (auto* p = dynamic_cast<eng::ParticleSystem*>(c.get())) glow = p;
    ASSERT_NE(glow, nullptr);
    // The glow rises from under the middle of the enemy, drawn over its pictures.
    const eng::Rect body = e->body.lock()->worldBoundingBox();
    // The emitter's own origin in world coordinates, so it can be compared with the body's box
    // whatever the scales in between.
    const eng::Vec2 source = glow->convertToWorldSpace({0, 0});
    EXPECT_NEAR(source.x, body.midX(), 0.5f);
    EXPECT_LT(source.y, body.midY());
    EXPECT_GT(source.y, body.minY());
    // Children in drawing order: one that comes later is painted over those before it.
    const auto drawn = e->sortedChildren();
    EXPECT_GT(std::find(drawn.begin(), drawn.end(), glow), std::find(drawn.begin(), drawn.end(), e->body.lock().get()));
    EXPECT_FLOAT_EQ(glow->getEmissionRate(), 10);

    // Black after one second, yellow after two.
    frames(60);
    // The hidden pictures pulse as well, so the colour does not jump when the idle animation
    // switches between them.
    for (const auto& picture : e->frames)
        EXPECT_EQ(picture->getColor(), eng::Color3B(0, 0, 0));
    frames(60);
    for (const auto& picture : e->frames)
        EXPECT_EQ(picture->getColor(), eng::Color3B(255, 255, 0));

    // Called directly here and not through a tap; it plays the tap sound itself. The fade takes
    // half a second, so nothing has been reported after 29 frames and the enemy is gone after 31.
    e->startFadeOutAnim();
    EXPECT_EQ(effects("se_puyon1"), 1);
    frames(29);
    EXPECT_TRUE(owner_->events.empty());
    frames(2);
    EXPECT_EQ(owner_->events, std::vector<std::string>{"onEnemyDead"});
    EXPECT_EQ(owner_->senderOnScreen, std::vector<bool>{true});
    EXPECT_EQ(e->getParent(), nullptr);
}

} // namespace
