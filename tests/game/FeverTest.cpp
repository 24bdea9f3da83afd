// Fever time: the trigger and its opening banner, the gauge, chains and their refill, waiting for
// an untapped fever enemy, the endings at 900 and after 1799, and the spawns meanwhile.
#include "BattleTestSupport.h"
#include "core/Assets.h"
#include "core/SoundManager.h"
#include "nodes/Status.h"

#include <gtest/gtest.h>

namespace {

using namespace battle_test;

// Plays whole battles up to fever time and checks how its timer steers the rest. A tap on a fever
// enemy starts the opening banner; when that has dropped, the timer counts up from 1 while the
// gauge runs down. A further fever enemy starts a refill that freezes the field and sets the timer
// back to 1. Left alone, the timer ends fever time at a point that depends on the enemies
// remaining. To avoid playing through long stretches, the tests set the timer just before the
// moment of interest and let frames carry it over.
class FeverTest : public BattleTest {
protected:
    // A battle of character 2 at the start of its experience: one fever enemy for sure.
    BattleScene* battleWithFeverEnemy() {
        player().charaId = 2;
        player().exp = 0;
        // With so much experience needed, the defeats in a test do not bring the next stage of the
        // character near.
        player().needExp = 100000;
        player().enemyBornMaxCount = 20;
        BattleScene* battle = enterBattleAndPlay();
        parade(*battle);
        return battle;
    }
    // Dead enemies may still be in the list while their animation runs, so the status is checked
    // too. Gives null when none is left; newFeverEnemy and tapDefeats use the result unchecked and
    // need at least one ordinary enemy on the field.
    EnemyNode* ordinaryEnemy(BattleScene& battle) {
        for (auto& e : battle.enemies)
            if (!e->getIsFeverEnemy() && e->getStatus() == EnemyNode::STATUS_ALIVE) return e.get();
        return nullptr;
    }
    // Another fever enemy, as a spawn would bring.
    EnemyNode* newFeverEnemy(BattleScene& battle, eng::Vec2 at) {
        parade(battle); // the enemies spawned meanwhile too
        EnemyNode* e = ordinaryEnemy(battle);
        e->setEnemyPerticle(EnemyNode::FEVER_MARK);
        // The mark sits on the enemy, but the battle keeps its own count, and that count is what
        // fever time waits on. Raising one without the other would leave the two out of step.
        ++battle.feverEnemyCount;
        place(*e, at);
        return e;
    }
    // Whether a tap on an ordinary enemy at `at` defeats it.
    bool tapDefeats(BattleScene& battle, eng::Vec2 at) {
        parade(battle);
        EnemyNode* e = ordinaryEnemy(battle);
        place(*e, at);
        tapEnemy(*e);
        // False also covers a tap that was ignored, which is what the callers look for.
        return e->getStatus() == EnemyNode::STATUS_DEAD;
    }
    float gaugePercent(const BattleScene& battle) { return battle.feverBar.lock()->getPercent(); }
    // Empties the list of effects as it looks, so two questions about the same moment cannot both
    // be answered.
    bool played(const std::string& effect) {
        const auto all = audio().takeEffects();
        return std::find(all.begin(), all.end(), SoundManager::soundPath(effect)) != all.end();
    }
};

TEST_F(FeverTest, TappingAFeverEnemyOpensFeverTimeAfterTheBannerDrops) {
    BattleScene* battle = battleWithFeverEnemy();
    EnemyNode* e = feverEnemy(*battle);
    ASSERT_NE(e, nullptr);
    // The enemy is removed during the opening, and its parent is read at the end.
    eng::Ptr<eng::Node> keep = e->self();
    place(*e, {320, 400});
    const int expBefore = player().exp;
    tapEnemy(*e);
    EXPECT_TRUE(battle->hadFever);
    EXPECT_TRUE(battle->feverEnemyTouched);
    EXPECT_EQ(battle->feverEnemyCount, 0);
    EXPECT_EQ(battle->feverTimer, 0) << "the banner drops first";
    EXPECT_EQ(audio().music(), SoundManager::soundPath("se_isogi"));
    EXPECT_TRUE(battle->statusBar.lock()->getIsEnabled());
    EXPECT_TRUE(battle->feverParticle.lock());
    EXPECT_FALSE(battle->feverGauge.lock());
    EXPECT_EQ(battle->feverNowImage.lock()->getOpacity(), 255);

    frames(kFeverOpeningFrames);
    // The timer has left 0, which is what marks the opening as over.
    EXPECT_GE(battle->feverTimer, 1);
    EXPECT_FALSE(battle->feverEnemyTouched);
    auto gauge = battle->feverGauge.lock();
    ASSERT_TRUE(gauge);
    // Not exactly 100, since the timer may already have run for some frames, and each costs the
    // gauge about 0.11 percent.
    EXPECT_GT(gaugePercent(*battle), 99);
    EXPECT_FALSE(battle->chainLabel.lock()->isVisible());
    // The banner has dropped whole into sight; the gauge stands on the screen under it, clear of
    // the status strip, in front of an enemy that walks behind it.
    auto banner = battle->feverNowImage.lock();
    // The gauge holds several children; its frame is told apart by the texture path.
    const eng::Sprite* frame = nullptr;
    for (const auto& c : gauge->getChildren())
        if (auto* sprite = dynamic_cast<eng::Sprite*>(c.get());
            sprite && sprite->getTexturePath() == assets::path(assets::Picture::FeverGauge))
            frame = sprite;
    const eng::Node* strip = battle->statusBar.lock()->getChildByTag(Status::BACKGROUND_TAG);
    ASSERT_TRUE(frame && strip);
    EXPECT_TRUE(layout::onScreen(banner.get()));
    EXPECT_TRUE(layout::onScreen(frame));
    EXPECT_TRUE(layout::onScreen(battle->feverBar.lock().get()));
    EXPECT_TRUE(layout::inside(battle->feverBar.lock().get(), frame)) << "the bar in its frame";
    EXPECT_LT(layout::centreOf(*frame).y, layout::centreOf(*banner).y);
    EXPECT_TRUE(layout::apart(frame, strip));
    EnemyNode* behind = ordinaryEnemy(*battle);
    ASSERT_NE(behind, nullptr);
    // Put right behind the gauge, because the drawing order matters just where the two overlap.
    place(*behind, layout::centreOf(*frame));
    EXPECT_TRUE(layout::drawnOver(*battle, frame, behind->body.lock().get()));

    // The fever enemy faded away and paid no experience.
    EXPECT_EQ(e->getParent(), nullptr);
    // One of the 20 enemies is gone. It adds nothing to the count of defeats or to the experience.
    EXPECT_EQ(battle->enemies.size(), 19u);
    EXPECT_EQ(battle->remainDelNorma, 0);
    EXPECT_EQ(player().exp, expBefore);
}

TEST_F(FeverTest, AFeverEnemyTappedDuringTheOpeningBannerIsIgnored) {
    BattleScene* battle = battleWithFeverEnemy();
    EnemyNode* first = feverEnemy(*battle);
    place(*first, {320, 400});
    tapEnemy(*first);
    // Marked while the banner still drops, which brings the count from 0 back to 1.
    EnemyNode* second = newFeverEnemy(*battle, {200, 600});
    frames(20);
    tapEnemy(*second);
    // A fade-out would add a second action to the picture.
    EXPECT_EQ(second->frames[0]->getNumberOfRunningActions(), 1u) << "only its pulse: no fade-out";
    EXPECT_EQ(battle->feverEnemyCount, 1);
    EXPECT_EQ(battle->chainCount, 0);
}

TEST_F(FeverTest, ChainsShowTheChainLabelWithTwoThenThree) {
    BattleScene* battle = battleWithFeverEnemy();
    openFever(*battle);
    // The label shows the number of chains plus one, as the first fever enemy counts too: the
    // first chain reads 2, the second 3, while chainCount ends at 2.
    const struct {
        eng::Vec2 at;
        const char* label;
    } chains[] = {{{150, 300}, "2连续挑战中"}, {{500, 650}, "3连续挑战中"}};
    for (const auto& c : chains) {
        EnemyNode* e = newFeverEnemy(*battle, c.at);
        frames(120); // a chain cannot come within the first 100 frames of a period
        tapEnemy(*e);
        EXPECT_TRUE(battle->isFeverRefill);
        EXPECT_TRUE(played("se_sun"));
        auto label = battle->chainLabel.lock();
        EXPECT_TRUE(label->isVisible());
        EXPECT_EQ(label->getString(), c.label);
        // The next round has to wait for this, because taps are ignored during a refill.
        framesUntil([&] { return !battle->isFeverRefill; }, 200);
    }
    EXPECT_EQ(battle->chainCount, 2);
    frames(200);
    EXPECT_TRUE(battle->chainLabel.lock()->isVisible()) << "it stays for the rest of fever time";
}

// The gauge loses one percent every 9 frames and gets one percent back per refill frame, rounded
// up. A timer of 451 lacks 50.1 percent and takes 51 frames; 100 lacks 11.1 and takes 12. Past 900
// the gauge is empty, so 950 takes 100 and no more.
TEST_F(FeverTest, TheRefillTakesWhatTheGaugeLacksAndFreezesTheField) {
    const struct {
        int timer;
        int frames;
    } cases[] = {{451, 51}, {100, 12}, {950, 100}};
    for (const auto& c : cases) {
        BattleScene* battle = battleWithFeverEnemy();
        openFever(*battle);
        EnemyNode* e = newFeverEnemy(*battle, {150, 300});
        // Set one short, so that the battle's own update reaches the wanted value and redraws the
        // gauge from it.
        battle->feverTimer = c.timer - 1;
        frames(1);
        ASSERT_EQ(battle->feverTimer, c.timer);
        EnemyNode* other = ordinaryEnemy(*battle);
        // Gives the enemy a speed for certain; otherwise standing still would not prove that the
        // field is frozen.
        other->setMaxSpeed(2);
        tapEnemy(*e); // the first refill step runs in the frame of the tap
        const eng::Vec2 at = other->getPosition();
        // The 1 stands for the step already made in the frame of the tap.
        int steps = 1 + framesUntil([&] { return !battle->isFeverRefill; }, 200);
        EXPECT_EQ(steps, c.frames) << c.timer;
        EXPECT_EQ(other->getPosition(), at) << "enemies freeze meanwhile";
        EXPECT_EQ(battle->feverTimer, 1);
        EXPECT_FLOAT_EQ(gaugePercent(*battle), 100);
    }
}

TEST_F(FeverTest, TapsDuringARefillDoNothing) {
    BattleScene* battle = battleWithFeverEnemy();
    openFever(*battle);
    EnemyNode* e = newFeverEnemy(*battle, {150, 300});
    // By the rule of a percent per 9 frames, 500 lacks 55.6 percent, hence 56 frames: long enough
    // for the second tap to fall inside the refill.
    battle->feverTimer = 499;
    frames(1); // the gauge shows 500 frames gone: the refill will take 56
    tapEnemy(*e);
    ASSERT_TRUE(battle->isFeverRefill);
    EXPECT_FALSE(tapDefeats(*battle, {450, 650}));
}

// An untapped fever enemy outranks both endings. From 890 the 2500 frames carry the timer to about
// 3390, past 900 and 1799, and fever time is still open. Spawning stops meanwhile, and a tap on
// the waiting enemy starts a chain that brings everything back.
TEST_F(FeverTest, FeverTimeWaitsForAnUntappedFeverEnemyAndItsTapChains) {
    BattleScene* battle = battleWithFeverEnemy();
    openFever(*battle);
    EnemyNode* waiting = newFeverEnemy(*battle, {500, 300});
    battle->feverTimer = 890;
    frames(2500);
    EXPECT_GT(battle->feverTimer, 3000) << "the timer runs on while it waits";
    EXPECT_FLOAT_EQ(battle->spawnInterval, BattleScene::NO_MORE_SPAWNS);
    EXPECT_FLOAT_EQ(gaugePercent(*battle), 0);
    EXPECT_TRUE(battle->isStatusEnabled);

    tapEnemy(*waiting);
    EXPECT_TRUE(battle->isFeverRefill);
    EXPECT_EQ(battle->chainCount, 1);
    EXPECT_FLOAT_EQ(battle->spawnInterval, BattleScene::SPAWN_INTERVAL) << "spawns come back";
    // 99 further frames, since the first of the 100 steps ran with the tap.
    EXPECT_EQ(99, framesUntil([&] { return !battle->isFeverRefill; }, 200))
        << "a refill from empty: 100 frames";
    EXPECT_EQ(battle->feverTimer, 1);
}

// On an empty field fever time ends when the timer would reach 900, and with ordinary enemies left
// when it would reach 1800. The values in the table are the last at which it still runs.
TEST_F(FeverTest, FeverTimeEndsAt900OnAnEmptyFieldAndAfter1799WithEnemiesLeft) {
    const struct {
        bool emptyField;
        int lastWaitingTimer;
    } cases[] = {{true, 899}, {false, 1799}};
    for (const auto& c : cases) {
        BattleScene* battle = battleWithFeverEnemy();
        openFever(*battle);
        if (c.emptyField) {
            clearFieldBut(*battle, 0);
            player().enemyBornMaxCount = 0; // no room for spawns either
        }
        // A value that stands out, so that finding it in the store proves that the ending wrote
        // it.
        player().battleLv = 7;
        // Five frames then land exactly on the last running value, and a sixth brings the end.
        battle->feverTimer = c.lastWaitingTimer - 5;
        frames(5);
        ASSERT_EQ(battle->feverTimer, c.lastWaitingTimer) << "not over yet";
        EXPECT_TRUE(battle->isStatusEnabled);
        // Drops the sounds so far, so the jingle found below comes from the ending itself.
        audio().takeEffects();
        frames(1);
        // -1 marks fever time as over, as opposed to 0, which stands for not yet running.
        EXPECT_EQ(battle->feverTimer, -1) << c.lastWaitingTimer;
        EXPECT_FALSE(battle->isStatusEnabled);
        EXPECT_TRUE(played("se_jingle-yuuga"));
        EXPECT_TRUE(audio().musicPaused());
        EXPECT_EQ(store().getInt("SAVED_KEY_BATTLE_LV"), 7) << "the battle level is stored";

        // The gauge fades in 0.5 s, the fever banner shrinks away in 1 s.
        frames(31);
        EXPECT_EQ(battle->feverGauge.lock()->getOpacity(), 0);
        frames(30);
        // The battle holds the image weakly; an empty pointer means that it has been removed and
        // not just made invisible.
        EXPECT_FALSE(battle->feverNowImage.lock());

        // Taps no longer reach the enemies.
        if (!c.emptyField) {
            EXPECT_FALSE(tapDefeats(*battle, {320, 500}));
        }
    }
}

// Five enemies against a limit of 20 leave room for spawns. The 520 frames stay below 900, so
// fever time does not end while they are counted.
TEST_F(FeverTest, FeverTimeSpawnsAtMostOneEnemyEvery13Frames) {
    BattleScene* battle = battleWithFeverEnemy();
    openFever(*battle);
    clearFieldBut(*battle, 5);
    std::vector<int> addedAt;
    std::size_t count = battle->enemies.size();
    for (int frame = 0; frame < 13 * 40; ++frame) {
        frames(1);
        if (battle->enemies.size() > count) addedAt.push_back(frame);
        // At most one new enemy per frame, so one entry in `addedAt` stands for one spawn.
        EXPECT_LE(battle->enemies.size(), count + 1);
        count = battle->enemies.size();
    }
    // Makes sure that there are gaps to measure; with one spawn or none the loop below would check
    // nothing.
    EXPECT_GT(addedAt.size(), 5u);
    for (std::size_t i = 1; i < addedAt.size(); ++i)
        EXPECT_GE(addedAt[i] - addedAt[i - 1], 13);
    // The player's own count must keep in step with the list, since both change as enemies come
    // and go.
    EXPECT_EQ(player().enemyCount, static_cast<int>(battle->enemies.size()));
}

} // namespace
