// The battle screen: the full field and its first fever enemy, the introduction and the first
// tutorials, the frame loop, depth ordering, slots, spawns, taps and what a dump shows.
#include "BattleTestSupport.h"
#include "core/EventNames.h"
#include "core/SoundManager.h"
#include "engine/random.h"
#include "nodes/Status.h"
#include "scenes/Tutorial.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using namespace battle_test;

// The fixture's setup marks tutorials 1 to 5 as seen, so a battle here plays without one unless a
// test clears those marks first. The helpers below read the screen's child nodes, not its
// `enemies` list, so they report what is really attached and in which order.
class BattleSceneTest : public BattleTest {
protected:
    // The heights of the enemies in drawing order.
    static std::vector<float> drawnHeights(const BattleScene& battle) {
        // The order comes from the child list. Comparing the result with `enemies` shows whether a
        // sort moved the nodes as well as the list entries.
        std::vector<float> out;
        for (const auto& c : battle.getChildren())
            if (dynamic_cast<EnemyNode*>(c.get())) out.push_back(c->getPositionY());
        return out;
    }
    // Tap particles are told from other particle systems by their local depth of 6. Only direct
    // children of the battle are looked at, and a child of another kind gives a null `p` and adds
    // 0.
    int touchParticles(const BattleScene& battle) {
        int n = 0;
        for (const auto& c : battle.getChildren()) {
            auto* p = dynamic_cast<eng::ParticleSystem*>(c.get());
            n += p && p->getLocalZOrder() == 6;
        }
        return n;
    }
};

TEST_F(BattleSceneTest, TheFieldIsFullFromTheStartOneEnemyASlot) {
    // The limit has to be set before the battle is made, because the field is filled during
    // creation.
    player().enemyBornMaxCount = 30;
    BattleScene* battle = enterBattle();
    EXPECT_EQ(battle->enemyBornMaxCount, 30);
    ASSERT_EQ(battle->enemies.size(), 30u);
    std::set<int> slots;
    for (const auto& e : battle->enemies) {
        slots.insert(e->getEnemyIndex());
        EXPECT_EQ(e->getParent(), battle);
        EXPECT_EQ(e->owner, battle);
        EXPECT_EQ(e->getEnemyId(), 0);
    }
    // Thirty different slot numbers for thirty enemies mean no slot was handed out twice. The set
    // is sorted, so `rbegin` is the largest, and it has to stay below the number of slots.
    EXPECT_EQ(slots.size(), 30u);
    EXPECT_LT(*slots.rbegin(), 30);
    // True marks a free slot, so a count of 0 says every slot is taken, which has to agree with
    // the list and with the player's count.
    EXPECT_EQ(std::count(battle->enemySlotFree.begin(), battle->enemySlotFree.end(), true), 0);
    EXPECT_EQ(player().enemyCount, 30);
    EXPECT_EQ(store().getInt("SAVED_KEY_ENEMY_COUNT"), 30);
    // The count in this line is still 0 because it is logged before the fill. After it comes one
    // slot line for each enemy added.
    EXPECT_EQ(log_.count("pd->enemyCount:0 pd->enemyBornMaxCount:30"), 1);
    EXPECT_EQ(log_.count("indexEmpty:true enemyIndex:"), 30);

    // The furniture: once they have faded in, the enemies walk over the battlefield, which fills
    // the screen, and under the status strip.
    skipIntro(battle);
    auto* ground = static_cast<eng::Sprite*>(battle->getChildByTag(BattleScene::BACKGROUND_TAG));
    EXPECT_EQ(ground->getTexturePath(), "Images/bg_battle0.png");
    EXPECT_TRUE(layout::within(layout::kDesignArea, ground->worldBoundingBox()));
    for (const auto& e : battle->enemies) EXPECT_TRUE(layout::drawnOver(*battle, e->body.lock().get(), ground));
    auto bar = battle->statusBar.lock();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->owner, battle);
    const eng::Node* strip = bar->getChildByTag(Status::BACKGROUND_TAG);
    EXPECT_TRUE(layout::onScreen(strip));
    EnemyNode& under = *battle->enemies.front();
    // The enemy is moved to the strip's centre so that the two overlap when their drawing order is
    // compared.
    place(under, layout::centreOf(*strip));
    EXPECT_TRUE(layout::drawnOver(*battle, strip, under.body.lock().get()));
    // The three banners exist from the start and wait at opacity 0, so their weak pointers can be
    // locked here.
    EXPECT_EQ(battle->feverNowImage.lock()->getOpacity(), 0);
    EXPECT_EQ(battle->stageClearImage.lock()->getOpacity(), 0);
    EXPECT_EQ(battle->feverFinImage.lock()->getOpacity(), 0);
}

TEST_F(BattleSceneTest, TheStageLevelMultipliesHitPointsAndExperience) {
    // Each expected value is the enemy's base value times the level. Id 3 has 2 hit points and 3
    // experience at level 1, so level 4 gives 8 and 12; id 11 at level 3 gives 8 x 3 = 24 and 12 x
    // 3 = 36. The scale does not grow with the level: id 3 keeps 1.0 at both.
    const struct {
        int charaId, battleLv, hitPoints, exp;
        float scale;
    } cases[] = {{3, 1, 2, 3, 1.0f}, {3, 4, 8, 12, 1.0f}, {8, 2, 10, 12, 1.0f}, {11, 3, 24, 36, 1.8f}};
    for (const auto& c : cases) {
        player().charaId = c.charaId;
        player().battleLv = c.battleLv;
        // The battle is created but not run. No frame passes, so the enemies are still exactly
        // where they were put, which the position check at the end of the loop relies on.
        auto battle = BattleScene::create();
        ASSERT_TRUE(battle);
        EXPECT_EQ(battle->stageLv, c.battleLv);
        for (const auto& e : battle->enemies) {
            EXPECT_EQ(e->getHitPoint(), c.hitPoints) << c.charaId;
            EXPECT_EQ(e->getHitPointMax(), c.hitPoints) << c.charaId;
            EXPECT_EQ(e->getExp(), c.exp) << c.charaId;
            // Fever enemies are left out of the scale check only; the level multiplies their hit
            // points and experience like the others'.
            if (!e->getIsFeverEnemy()) {
                EXPECT_FLOAT_EQ(e->getScale(), c.scale) << c.charaId;
            }
            EXPECT_EQ(e->getPosition(), e->getEnemyPosition());
        }
    }
}

TEST_F(BattleSceneTest, AtMostOneFeverEnemyInTheFirstFieldAndASureOneEarlyOn) {
    player().enemyBornMaxCount = 60;
    for (int id = 0; id <= 11; ++id) {
        // 29 and 30 stand on the two sides of the limit where the sure fever enemy of the early
        // ids ends.
        for (int exp : {0, 29, 30, 200}) {
            for (uint64_t seed : {1u, 2u, 3u, 4u}) {
                // Each pair of seed and id gets its own random sequence, for example 2 x 7919 + 3
                // = 15841, so a failure comes back the same on the next run. The four experience
                // values share that sequence and differ only in the rule applied.
                engine().random().reseed(seed * 7919 + static_cast<uint64_t>(id));
                player().charaId = id;
                player().exp = exp;
                auto battle = BattleScene::create();
                ASSERT_TRUE(battle);
                const int fever = feverEnemies(*battle);
                EXPECT_LE(fever, 1) << "id " << id << " exp " << exp;
                // The counter and the flag are two records of the same fact, so both are held
                // against a count of the enemies themselves.
                EXPECT_EQ(battle->feverEnemyCount, fever);
                EXPECT_EQ(battle->hasFeverEnemy, fever == 1);
                // Ids 2 to 4 are sure of one up to 29 experience. With id 4 above 29, and with ids
                // 5 to 11, chance decides, so only the limit of one is checked for them.
                if (id >= 2 && id <= 4 && exp <= 29) {
                    EXPECT_EQ(fever, 1) << "id " << id << " exp " << exp;
                }
                // Ids 0 and 1 get none at any experience, and ids 2 and 3 none once past 29.
                if (id <= 1 || ((id == 2 || id == 3) && exp > 29)) {
                    EXPECT_EQ(fever, 0) << "id " << id << " exp " << exp;
                }
            }
        }
    }
}

TEST_F(BattleSceneTest, TheIntroductionNamesTheStageAndHoldsTapsBack) {
    const struct {
        int charaId;
        const char* text;
    } cases[] = {{3, "取得果果的干劲！"}, {0, "取得她的草莓软糖！"}, {11, "驱逐怪物\n小蓝！"}};
    for (const auto& c : cases) {
        player().charaId = c.charaId;
        // The name is set for every case but shows up only in the text for id 11.
        player().charaBName = "小蓝";
        BattleScene* battle = enterBattle();
        EXPECT_EQ(battle->detailLabel.lock()->getString(), c.text);
        EXPECT_FALSE(battle->canTouch);
        EXPECT_FALSE(battle->isMenuEnabled);
        EXPECT_EQ(battle->dimLayer.lock()->getOpacity(), 200);

        // Half way through the introduction a tap on an enemy does nothing, not even a particle.
        frames(60);
        // Held still, the enemy is under the tap when it arrives a frame later, so a tap without
        // effect is due to the introduction and not to a miss.
        holdAll(*battle);
        EnemyNode* first = battle->enemies.front().get();
        tapEnemy(*first);
        EXPECT_EQ(first->getStatus(), EnemyNode::STATUS_ALIVE);
        EXPECT_EQ(touchParticles(*battle), 0);

        skipIntro(battle);
        EXPECT_TRUE(battle->isMenuEnabled);
        EXPECT_TRUE(battle->isStatusEnabled);
        EXPECT_FALSE(battle->isTutorial);
        // The fade starts as the introduction ends and takes 60 frames; one more frame lets it
        // reach 0.
        frames(61);
        EXPECT_EQ(battle->dimLayer.lock()->getOpacity(), 0) << "the dim layer fades in 1 s";
    }
}

TEST_F(BattleSceneTest, TheFirstBattlesOpenTheirTutorialsAndFreezeTheField) {
    // `opened` lists the tutorials in the order they open, so the last one lies on top. Of these
    // cases only id 2 with no experience opens tutorial 3 as well.
    const struct {
        int charaId, exp;
        std::vector<int> opened;
    } cases[] = {{2, 0, {1, 3}}, {2, 5, {1}}, {5, 0, {1}}};
    for (const auto& c : cases) {
        // Opening a tutorial marks it as seen, so without this reset the second round would open
        // none.
        unseeTutorials({1, 3});
        player().charaId = c.charaId;
        player().exp = c.exp;
        BattleScene* battle = enterBattleAndPlay();
        EXPECT_TRUE(battle->isTutorial);
        ASSERT_NE(Tutorial::of(battle), nullptr);
        for (int id : {1, 3}) {
            // The mark is stored as soon as a tutorial opens, not when it is closed: both are
            // still up at this point.
            const bool opened = std::find(c.opened.begin(), c.opened.end(), id) != c.opened.end();
            EXPECT_EQ(AppData::isTutorialFinished(id), opened) << c.charaId << " tutorial " << id;
        }
        // The enemies freeze while a tutorial is up.
        std::vector<eng::Vec2> at;
        for (const auto& e : battle->enemies)
            at.push_back(e->getPosition());
        frames(30);
        for (std::size_t i = 0; i < at.size(); ++i)
            EXPECT_EQ(battle->enemies[i]->getPosition(), at[i]);

        // Two open together: the top one is named, and the field waits for the last one.
        for (auto id = c.opened.rbegin(); id != c.opened.rend(); ++id) {
            // The loop runs backwards through the opening order. For {1, 3} it closes 3 first, and
            // the field has to stay frozen until 1 is gone too.
            EXPECT_TRUE(battle->isTutorial);
            EXPECT_EQ(dumpOf(*battle)["tutorial"]["id"], *id);
            closeTopTutorial(*battle);
            frames(30);
            // The test of `isTutorial` in the loop condition skips the comparison after the last
            // tutorial closes, when the enemies may move again.
            for (std::size_t i = 0; i < at.size() && battle->isTutorial; ++i)
                EXPECT_EQ(battle->enemies[i]->getPosition(), at[i]) << "still frozen";
        }
        EXPECT_FALSE(battle->isTutorial);
        EXPECT_EQ(Tutorial::of(battle), nullptr);
        frames(30);
        int moved = 0;
        for (std::size_t i = 0; i < at.size(); ++i)
            moved += battle->enemies[i]->getPosition() != at[i];
        EXPECT_GT(moved, 0) << "the field moves again";
    }
}

TEST_F(BattleSceneTest, ATapHitsOnlyTheFirstEnemyInListOrderWithin80Units) {
    BattleScene* battle = enterBattleAndPlay();
    clearFieldBut(*battle, 2);
    EnemyNode* first = battle->enemies[0].get();
    EnemyNode* second = battle->enemies[1].get();
    place(*first, {300, 400});
    place(*second, {340, 400});
    // The tap is 20 units from both hit centres, {300, 410} and {340, 410}, so distance cannot
    // decide and the place in the list does.
    tap({320, 410});
    EXPECT_EQ(first->getStatus(), EnemyNode::STATUS_DEAD);
    EXPECT_EQ(second->getStatus(), EnemyNode::STATUS_ALIVE);
    EXPECT_EQ(touchParticles(*battle), 1);

    // The radius, measured from the enemy's centre lifted by 10.
    const struct {
        eng::Vec2 offset;
        bool hit;
    } cases[] = {{{79.5f, 0}, true},  {{0, -79.5f}, true}, {{80, 0}, false},
                 {{0, 80.5f}, false}, {{57, 57}, false},   {{56, 56}, true}};
    // A distance of exactly 80 misses, and the area is a circle: {56, 56} is about 79.2 away and
    // hits, {57, 57} about 80.6 and misses. The first enemy is still dying at {300, 400} and would
    // end the search, but each of these taps is more than 80 from its centre; the nearest, {0,
    // -79.5}, is about 82 away.
    for (const auto& c : cases) {
        place(*second, {320, 400});
        // A hit in the case before left this enemy dead, so hit points and status are both put
        // back before the next tap.
        second->setHitPoint(second->getHitPointMax());
        second->setStatus(EnemyNode::STATUS_ALIVE);
        tap(eng::Vec2{320, 410} + c.offset);
        EXPECT_EQ(second->getHitPoint() <= 0, c.hit) << c.offset.x << "," << c.offset.y;
    }
}

TEST_F(BattleSceneTest, ATapOnADyingEnemyShowsTheParticleAndStopsThere) {
    BattleScene* battle = enterBattleAndPlay();
    clearFieldBut(*battle, 2);
    EnemyNode* dying = battle->enemies[0].get();
    EnemyNode* behind = battle->enemies[1].get();
    place(*dying, {320, 500});
    place(*behind, {320, 500});
    // Taking all its hit points at once starts the defeat without a tap. The sounds this made are
    // then drained, so the later check hears only the tap.
    dying->touch(dying->getHitPointMax());
    audio().takeEffects();
    tap({320, 510});
    EXPECT_EQ(touchParticles(*battle), 1);
    EXPECT_EQ(behind->getStatus(), EnemyNode::STATUS_ALIVE) << "the search stops at the dying enemy";
    EXPECT_TRUE(audio().takeEffects().empty()) << "no sound";
    // The particle of the first tap is still among the children, so an unchanged count of 1 means
    // that this tap added none.
    tap({320, 900});
    EXPECT_EQ(touchParticles(*battle), 1) << "a tap on nothing shows nothing";
}

TEST_F(BattleSceneTest, DepthOrderingDrawsLowerEnemiesInFront) {
    BattleScene* battle = enterBattleAndPlay();
    clearFieldBut(*battle, 5);
    const float heights[] = {300, 650, 420, 200, 500};
    for (std::size_t i = 0; i < 5; ++i)
        place(*battle->enemies[i], {100.0f + 100 * static_cast<float>(i), heights[i]});
    // One frame runs before the wait, so a counter that already stands at the awaited value is not
    // mistaken for a sort of the new heights. The wait then ends just after a sort, before the
    // list can fall out of order.
    frames(1);
    framesUntil([&] { return battle->spawnFrame == BattleScene::DEPTH_SORT_EVERY + 1; }, 20);

    std::vector<float> listed;
    for (const auto& e : battle->enemies)
        listed.push_back(e->getPositionY());
    EXPECT_EQ(listed, (std::vector<float>{650, 500, 420, 300, 200})) << "highest first";
    EXPECT_EQ(drawnHeights(*battle), listed) << "drawn in list order: the lowest last, in front";

    // One enemy walks to the top: the next sort puts it first, and the rest keep their order.
    battle->enemies[4]->setPosition(500, 700);
    // Entry 4 was the lowest, at 200, because the list had just been sorted. Its move to 700 takes
    // it from the last place to the first.
    frames(1);
    framesUntil([&] { return battle->spawnFrame == BattleScene::DEPTH_SORT_EVERY + 1; }, 20);
    EXPECT_EQ(drawnHeights(*battle), (std::vector<float>{700, 650, 500, 420, 300}));
    EXPECT_EQ(battle->enemies.front()->getPositionY(), 700);
}

TEST_F(BattleSceneTest, AFullFieldAddsNoEnemyAndAFieldOfNoSlotsIsEmpty) {
    BattleScene* battle = enterBattle();
    // The log is emptied after the fill, so the one line counted below comes from this refused
    // call.
    log_.clear();
    EXPECT_EQ(battle->addEnemy(0, 0), nullptr);
    EXPECT_EQ(battle->enemies.size(), 20u);
    EXPECT_EQ(log_.count("no enemy added"), 1);

    player().enemyBornMaxCount = 0;
    BattleScene* empty = enterBattle();
    EXPECT_TRUE(empty->enemies.empty());
    EXPECT_EQ(empty->addEnemy(0, 0), nullptr);
    // The spawn step is called by hand to show that it copes with a list of no slots.
    empty->checkEnemy();
    skipIntro(empty);
    frames(30);
    EXPECT_TRUE(empty->enemies.empty());
    EXPECT_TRUE(empty->isSerif) << "a field of no enemies ends as a cleared one: the closing speech";
    EXPECT_EQ(store().getInt("SAVED_KEY_BATTLE_WIN"), -1);
}

TEST_F(BattleSceneTest, AHugeFieldIsHeldToWhatTheFieldTakes) {
    for (int stored : {100'000, INT32_MAX}) {
        SCOPED_TRACE(stored);
        player().enemyBornMaxCount = stored;
        // The log starts empty in each round, so the message has to appear once for each stored
        // value.
        log_.clear();
        BattleScene* battle = enterBattle();
        EXPECT_EQ(battle->enemyBornMaxCount, 500);
        EXPECT_EQ(battle->enemies.size(), 500u);
        // The slot list is held to the same limit as the enemies, so its size does not follow the
        // stored number.
        EXPECT_EQ(battle->enemySlotFree.size(), 500u);
        EXPECT_EQ(log_.count("is held to 500"), 1);
    }
}

TEST_F(BattleSceneTest, ASpawnStepOnAFullFieldOnlyMovesTheClock) {
    BattleScene* battle = enterBattleAndPlay();
    // A time far in the past makes the jump visible: on a full field one step takes the clock
    // straight to the present, in whole seconds.
    player().lastItemBornTime = 5;
    battle->checkEnemy();
    EXPECT_EQ(player().lastItemBornTime, static_cast<int>(engine().clock().now()));
    EXPECT_EQ(store().getDouble("SAVED_KEY_LAST_ITEM_BORN_TIME"), player().lastItemBornTime);
    EXPECT_EQ(battle->enemies.size(), 20u);
}

TEST_F(BattleSceneTest, SpawnStepsAddEnemiesWhileThereIsRoomAndExperienceToGain) {
    BattleScene* battle = enterBattleAndPlay();
    clearFieldBut(*battle, 0);
    // The target is put out of reach so that missing experience is not what stops the spawns.
    player().needExp = 1000;
    int added = 0;
    for (int i = 0; i < 40; ++i) {
        const std::size_t before = battle->enemies.size();
        battle->checkEnemy();
        added += static_cast<int>(battle->enemies.size() - before);
        EXPECT_EQ(player().enemyCount, static_cast<int>(battle->enemies.size()));
        // Enemy list, taken slots and player count have to agree after every attempt, whether or
        // not it added an enemy.
        EXPECT_EQ(std::count(battle->enemySlotFree.begin(), battle->enemySlotFree.end(), false),
                  static_cast<long>(battle->enemies.size()));
    }
    EXPECT_GT(added, 5) << "a coin decides each attempt";
    EXPECT_LT(added, 35);
    EXPECT_EQ(store().getInt("SAVED_KEY_ENEMY_COUNT"), player().enemyCount);

    // With the target reached no enemy comes, although the clock goes on: each attempt moves it
    // a whole second toward the present.
    player().exp = player().needExp;
    const std::size_t now = battle->enemies.size();
    player().lastItemBornTime = 100;
    for (int i = 0; i < 20; ++i)
        battle->checkEnemy();
    EXPECT_EQ(battle->enemies.size(), now);
    // Twenty attempts of one second each take 100 to 120. This also shows that there was still
    // room, since on a full field a single step would have gone to the present.
    EXPECT_EQ(player().lastItemBornTime, 120);
    EXPECT_EQ(store().getDouble("SAVED_KEY_LAST_ITEM_BORN_TIME"), 120);
}

TEST_F(BattleSceneTest, AMissingTableRowGivesHarmlessEnemies) {
    // The table has a row for id 0 only. Id 6 finds none, which leaves the name in the
    // introduction empty and the enemies without hit points.
    useEnemyTable("id,name,memo,size,speed,hp,exp,needExp\n"
                  "0,草原,,80,1.5,1,1,30\n");
    player().charaId = 6;
    BattleScene* battle = enterBattle();
    EXPECT_EQ(battle->detailLabel.lock()->getString(), "取得！");
    EXPECT_EQ(battle->enemies.size(), 20u);
    skipIntro(battle);
    holdAll(*battle);
    tapEnemy(*battle->enemies.front());
    EXPECT_EQ(battle->enemies.front()->getStatus(), EnemyNode::STATUS_ALIVE) << "no hit points to take";
}

TEST_F(BattleSceneTest, ATargetOfZeroShowsAFullExperienceBar) {
    // With 0 of 0 there is no share to work out, so the bar has to settle on a fixed value, and
    // that is full.
    player().needExp = 0;
    player().exp = 0;
    BattleScene* battle = enterBattle();
    auto bar = battle->statusBar.lock();
    ASSERT_TRUE(bar);
    ASSERT_NE(bar->expBar.lock().get(), nullptr);
    EXPECT_FLOAT_EQ(bar->expBar.lock()->getPercent(), 100);
}

TEST_F(BattleSceneTest, TheDumpShowsTheFieldAndTheBattleState) {
    // Id 2 at low experience is sure of exactly one fever enemy, which the count below depends on.
    player().charaId = 2;
    BattleScene* battle = enterBattle();
    // The dump is taken while the introduction is still running, so `canTouch` and `isMenuEnabled`
    // are both expected to be false.
    const nlohmann::json out = dumpOf(*battle);
    ASSERT_EQ(out.at("enemies").size(), 20u);
    int fever = 0;
    for (const auto& e : out.at("enemies")) {
        EXPECT_TRUE(e.contains("x") && e.contains("y") && e.contains("slot"));
        EXPECT_EQ(e.at("status"), 0);
        // `get<bool>` throws on any other JSON type, so a flag written as a number would fail
        // here.
        fever += e.at("fever").get<bool>();
    }
    EXPECT_EQ(fever, 1);
    EXPECT_EQ(out.at("feverTimer"), 0);
    EXPECT_EQ(out.at("chainCount"), 0);
    EXPECT_EQ(out.at("canTouch"), false);
    EXPECT_EQ(out.at("isLevelUp"), false);
    EXPECT_EQ(out.at("goStoryOnTap"), false);
    EXPECT_EQ(out.at("remainDelNorma"), 0);
    EXPECT_EQ(out.at("feverRefill"), false);
    EXPECT_EQ(out.at("isMenuEnabled"), false) << "the base's gates are there too";
    // No frame runs between the dump and this comparison, so positions match exactly. Entry 0
    // being the front enemy shows that the dump keeps the list order.
    const EnemyNode& first = *battle->enemies.front();
    EXPECT_EQ(out.at("enemies")[0].at("x"), first.getPositionX());
    EXPECT_EQ(out.at("enemies")[0].at("slot"), first.getEnemyIndex());
}

} // namespace
