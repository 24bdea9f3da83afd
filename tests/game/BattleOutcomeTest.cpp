// How a battle pays out and ends: the experience of each landed particle, the level-up (stored at
// once, the banner, the tap to the story), the character after the last, and the two closing
// speeches whose last tap goes home.
#include "BattleTestSupport.h"
#include "core/SceneManager.h"
#include "core/SoundManager.h"
#include "nodes/Status.h"

#include <gtest/gtest.h>

namespace {

using namespace battle_test;

// The closing speech's lines, the second with charaBName.
constexpr const char* kFirstLine = "呼，弄到了不少呢。";
// The name inside is the one that battle() gives charaBName, so the two change together.
// serifLine() is compared with the whole sentence.
constexpr const char* kSecondLine = "好，我们先返回小蓝那里吧！";
// From the end of fever time to its closing speech: 0.2 + 0.5 + 0.2 + 0.3 + 8 x 0.025 + 2 s.
constexpr int kFeverClosingFrames = 205;
// One second makes 60 frames, and the 61st is a spare so that the last step has surely run.
// kFeverClosingFrames is built the same way: 3.4 s make 204 frames, plus one.
constexpr int kBannerFrames = 61; // the level-up banner: 0.6 + 8 x 0.025 + 0.2 s

// Tests here run in exact frames: a tapped enemy falls for kDefeatFrames, then its experience
// flies for kFlightFrames, and pays on landing. Many waits stop one frame short of such a point or
// split it between two enemies, so a change of either duration in the game must reach these
// constants.
class BattleOutcomeTest : public BattleTest {
protected:
    // Sets the character, the target and the field size before entering the battle. Stage level,
    // clears and experience are left as they are, so a test that depends on them sets them before
    // this call. A needExp of 100000 keeps a level-up out of the way; a target of one enemy's gain
    // brings it on the first landing.
    BattleScene* battle(int charaId, int needExp) {
        player().charaId = charaId;
        player().needExp = needExp;
        player().charaBName = "小蓝";
        player().enemyBornMaxCount = 20;
        BattleScene* b = enterBattleAndPlay();
        parade(*b);
        return b;
    }
    EnemyNode* ordinary(BattleScene& b, std::size_t skip = 0) {
        // `skip` is counted down just for enemies that pass the first two conditions, since &&
        // stops early: with skip = 1 the first match is passed over and the second returned. Fever
        // enemies and dying ones don't count. Null when there are too few matches.
        for (auto& e : b.enemies)
            if (!e->getIsFeverEnemy() && e->getStatus() == EnemyNode::STATUS_ALIVE && skip-- == 0)
                return e.get();
        return nullptr;
    }
    // Taps an ordinary enemy at `at`; its experience is in flight once the defeat has played.
    void defeat(BattleScene& b, eng::Vec2 at, std::size_t skip = 0) {
        parade(b); // the enemies spawned meanwhile too
        EnemyNode* e = ordinary(b, skip);
        // A failed ASSERT leaves this helper but not the test that called it, so the test runs on
        // and may report further failures that follow from this one.
        ASSERT_NE(e, nullptr);
        place(*e, at);
        tapEnemy(*e);
        // The tapped enemy is dead at once, though it has yet to fall, so a second defeat() finds
        // another enemy through ordinary().
        ASSERT_EQ(e->getStatus(), EnemyNode::STATUS_DEAD);
    }
    bool played(const std::string& effect) {
        // Taking the effects empties the record. A second played() therefore hears just what came
        // after the first, and tests call takeEffects() beforehand to drop the sounds of taps and
        // falls.
        const auto all = audio().takeEffects();
        return std::find(all.begin(), all.end(), SoundManager::soundPath(effect)) != all.end();
    }
    int interstitialsShown() {
        int n = 0;
        // This empties the record of ad calls too, those of other kinds included, so count
        // everything of interest from one take.
        for (const auto& call : ads().take())
            n += call.what == "showInterstitial";
        return n;
    }
    // Lets the line on screen finish typing.
    void finishTyping(BattleScene& b) {
        // The limit of 200 frames keeps a line that never finishes from hanging the test; the
        // checks after the call then fail instead.
        framesUntil([&] { return !b.isReading; }, 200);
    }
    std::string serifLine(const BattleScene& b) {
        auto label = b.serifLabel.lock();
        // An expired label reads as an empty text, so a missing speech fails the comparison rather
        // than crashing the test.
        return label ? label->getString() : "";
    }
};

TEST_F(BattleOutcomeTest, ExperienceIsTheTableTimesTheStageLevelTimesClearsPlusOne) {
    // For example, character 5 has 4 in the table: at stage level 2 with one clear the gain is 4 x
    // 2 x (1 + 1) = 16. Character 0 has 2, so level 3 without clears gives 2 x 3 x 1 = 6.
    const struct {
        int charaId, battleLv, clearTimes, gain;
    } cases[] = {{0, 1, 0, 2}, {0, 3, 0, 6}, {5, 2, 1, 16}, {9, 1, 2, 18}, {11, 2, 0, 24}};
    for (const auto& c : cases) {
        player().battleLv = c.battleLv;
        player().clearTimes = c.clearTimes;
        player().exp = 40;
        BattleScene* b = battle(c.charaId, 100000);
        defeat(*b, {320, 400});
        frames(kDefeatFrames);
        EXPECT_EQ(b->remainDelNorma, 1) << "in flight";
        EXPECT_EQ(player().exp, 40);
        audio().takeEffects();
        frames(kFlightFrames);
        EXPECT_EQ(b->remainDelNorma, 0);
        EXPECT_TRUE(played("se_button26"));
        EXPECT_EQ(player().exp, 40 + c.gain) << c.charaId << " lv " << c.battleLv << " clears " << c.clearTimes;
        EXPECT_EQ(store().getInt("SAVED_KEY_EXP"), 40 + c.gain) << "each landing saves the battle data";
        // The store is checked right at the landing, the status bar's label after a further wait,
        // so the label may catch up later.
        frames(40);
        EXPECT_EQ(b->statusBar.lock()->expLabel.lock()->getString(), std::to_string(40 + c.gain) + "/100000");
    }
}

// From an enemy's fall its experience is owed in the store (so that the app closed meanwhile
// still gives it at the next launch); each landing adds its own and pays it off, once.
TEST_F(BattleOutcomeTest, AnEnemysExperienceIsOwedFromItsFallUntilItsParticleLands) {
    player().battleLv = 3;
    player().exp = 40;
    BattleScene* b = battle(0, 100000);
    const int gain = 6; // the table's 2 times the stage level
    defeat(*b, {200, 400});
    frames(kDefeatFrames - 1);
    EXPECT_EQ(store().getInt("SAVED_KEY_EXP_OWED"), 0) << "still falling";
    frames(1);
    EXPECT_EQ(store().getInt("SAVED_KEY_EXP_OWED"), gain) << "fallen";
    EXPECT_EQ(store().getInt("SAVED_KEY_EXP"), 40);
    constexpr int kLater = 5; // the second enemy falls while the first one's particle flies
    frames(kLater);
    defeat(*b, {450, 600});
    frames(kDefeatFrames);
    EXPECT_EQ(store().getInt("SAVED_KEY_EXP_OWED"), 2 * gain) << "two in flight";
    EXPECT_EQ(store().getInt("SAVED_KEY_EXP"), 40);
    // The first particle has already flown for kLater + kDefeatFrames, so this remainder brings it
    // down. The second is then still kLater + kDefeatFrames away from landing, which is the next
    // wait.
    frames(kFlightFrames - kLater - kDefeatFrames);
    EXPECT_EQ(store().getInt("SAVED_KEY_EXP"), 40 + gain) << "the first landed";
    EXPECT_EQ(store().getInt("SAVED_KEY_EXP_OWED"), gain);
    frames(kLater + kDefeatFrames);
    EXPECT_EQ(store().getInt("SAVED_KEY_EXP"), 40 + 2 * gain);
    EXPECT_EQ(store().getInt("SAVED_KEY_EXP_OWED"), 0);
    EXPECT_EQ(player().exp, 40 + 2 * gain);
}

// The largest values the loader lets through: the gain and the sum cannot wrap below the target.
TEST_F(BattleOutcomeTest, AnExtremeGainReachesTheTargetInsteadOfOverflowing) {
    player().battleLv = 1000;
    player().clearTimes = 1'000'000;
    player().exp = 1'000'000'000;
    // The gain would be 4 x 1000 x 1,000,001 = 4,000,004,000, beyond the int range. Cut to 32 bits
    // it would be -294,963,296, and with the 1,000,000,000 already held the sum would stay far
    // below this target. With INT32_MAX as the target, a level-up shows that the sum was held at
    // the top.
    BattleScene* b = battle(5, INT32_MAX);
    // An enemy carries the table value times the stage level; the factor for clears is not in it
    // yet.
    for (const auto& e : b->enemies)
        EXPECT_EQ(e->getExp(), 4000) << "the table's 4 times the stage level";
    defeat(*b, {320, 400});
    frames(kDefeatFrames + kFlightFrames);
    EXPECT_TRUE(b->isLevelUp) << "the experience is held at the int range's top, which reaches any target";
}

TEST_F(BattleOutcomeTest, TheLevelUpIsStoredBeforeTheBannerEndsAndTheNextTapOpensTheStory) {
    player().storyId = 3;
    SoundManager::playBGM("bgm_yamitori");
    BattleScene* b = battle(5, 4); // one enemy of character 5 gives 4
    defeat(*b, {320, 400});
    audio().takeEffects();
    frames(kDefeatFrames + kFlightFrames);
    EXPECT_TRUE(b->isLevelUp);
    EXPECT_FALSE(b->canTouch);
    EXPECT_TRUE(played("se_correct3"));
    EXPECT_TRUE(audio().musicPaused());
    EXPECT_FALSE(b->statusBar.lock()->getIsEnabled());

    // Stored at once, while the banner still plays.
    EXPECT_FALSE(b->goStoryOnTap);
    EXPECT_EQ(b->stageClearImage.lock()->getOpacity(), 255);
    EXPECT_EQ(store().getInt("SAVED_KEY_CHARA_ID"), 6);
    EXPECT_EQ(store().getInt("SAVED_KEY_STORY_ID"), 4);
    EXPECT_EQ(store().getInt("SAVED_KEY_EXP"), 0);
    EXPECT_EQ(store().getInt("SAVED_KEY_NEED_EXP"), 330) << "row 6's target";
    EXPECT_EQ(store().getInt("SAVED_KEY_BATTLE_LV"), 1);
    EXPECT_EQ(store().getInt("SAVED_KEY_ENEMY_COUNT"), 20);

    // The field freezes: the frame loop has stopped.
    EnemyNode* e = ordinary(*b);
    // Gives the enemy a speed, so that an unchanged position after the banner shows a stopped loop
    // and not an enemy at rest.
    e->setMaxSpeed(3);
    const eng::Vec2 at = e->getPosition();
    tap(at); // no tap counts during the banner
    EXPECT_EQ(e->getStatus(), EnemyNode::STATUS_ALIVE);
    frames(kBannerFrames);
    EXPECT_EQ(e->getPosition(), at);
    EXPECT_TRUE(b->goStoryOnTap);
    EXPECT_TRUE(b->canTouch);
    EXPECT_TRUE(b->youWinParticle.lock());

    tap({320, 300});
    EXPECT_EQ(audio().music(), SoundManager::soundPath("bgm_bko"));
    EXPECT_EQ(store().getInt("SAVED_KEY_NOW_SCENE"), SceneManager::SCENE_STORY);
    EXPECT_EQ(store().getInt("SAVED_KEY_AGO_SCENE"), SceneManager::SCENE_BATTLE);
    EXPECT_EQ(screenAfterChange(), "StoryScene");
}

TEST_F(BattleOutcomeTest, ADoubleTapAfterTheLevelUpOpensOneStory) {
    BattleScene* b = battle(5, 4);
    defeat(*b, {320, 400});
    frames(kDefeatFrames + kFlightFrames + kBannerFrames);
    ASSERT_TRUE(b->goStoryOnTap);
    // Drops the ad calls made so far, so that the banner counted below belongs to the change to
    // the story.
    ads().take();
    LogCapture log;
    tap({320, 300}, 2);
    EXPECT_EQ(log.count("oldScene:SCENE_STORY"), 1);
    int banners = 0;
    for (const auto& call : ads().take()) banners += call.what == "banner";
    EXPECT_EQ(banners, 1);
    EXPECT_EQ(screenAfterChange(), "StoryScene");
}

TEST_F(BattleOutcomeTest, LeavingTheGameDuringTheBannerKeepsTheLevelUp) {
    BattleScene* b = battle(5, 4);
    defeat(*b, {320, 400});
    frames(kDefeatFrames + kFlightFrames);
    ASSERT_TRUE(b->isLevelUp);
    // The banner must still be playing here: the restart then proves that the level-up was stored
    // without the tap to the story.
    ASSERT_FALSE(b->goStoryOnTap);
    restart();
    useFiles({TAPSTORY_ASSETS});
    EXPECT_EQ(player().charaId, 6);
    EXPECT_EQ(player().exp, 0);
    EXPECT_EQ(player().needExp, 330);
}

TEST_F(BattleOutcomeTest, ParticlesLandingAfterTheLevelUpLeaveNoExperience) {
    BattleScene* b = battle(5, 4);
    defeat(*b, {200, 400});
    defeat(*b, {450, 600});
    // The second defeat() took a frame of its own, so one frame less lands the first particle
    // exactly and leaves the second in the air. One enemy's 4 already meets the target of 4.
    frames(kDefeatFrames + kFlightFrames - 1);
    ASSERT_TRUE(b->isLevelUp);
    EXPECT_EQ(b->remainDelNorma, 1);
    EXPECT_EQ(store().getInt("SAVED_KEY_EXP_OWED"), 0) << "the level-up gives up the experience still flying";
    player().exp = 99; // whatever is there, the late particle clears it
    frames(2);
    EXPECT_EQ(player().exp, 0);
    EXPECT_EQ(store().getInt("SAVED_KEY_EXP"), 0);
    EXPECT_EQ(b->remainDelNorma, 1) << "the late particle is not counted off";
    EXPECT_EQ(player().charaId, 6) << "one level-up per battle";
}

TEST_F(BattleOutcomeTest, TheCharacterAfterTheLastTakesItsTargetFromRowZero) {
    // Character 12 has no row of its own and gets row zero's 20, while 1 and 10 take theirs. A
    // target of 1 is met by any single enemy.
    const struct { int charaId, next, needExp; } cases[] = {{11, 12, 20}, {0, 1, 30}, {9, 10, 999}};
    for (const auto& c : cases) {
        BattleScene* b = battle(c.charaId, 1);
        defeat(*b, {320, 400});
        frames(kDefeatFrames + kFlightFrames);
        ASSERT_TRUE(b->isLevelUp) << c.charaId;
        EXPECT_EQ(player().charaId, c.next);
        EXPECT_EQ(player().needExp, c.needExp) << c.charaId;
        EXPECT_EQ(store().getInt("SAVED_KEY_NEED_EXP"), c.needExp);
    }
}

TEST_F(BattleOutcomeTest, AClearedFieldClosesOnlyWhenTheLastParticleLands) {
    BattleScene* b = battle(0, 100000);
    clearFieldBut(*b, 2);
    defeat(*b, {200, 400});
    defeat(*b, {450, 600}); // a frame after the first
    frames(kDefeatFrames);
    EXPECT_TRUE(b->enemies.empty());
    EXPECT_EQ(b->remainDelNorma, 2);
    ads().take();
    // The first particle started a frame ahead, so it lands here and the second one frame later.
    // The field has been empty since before the flights, which shows that the closing waits for
    // remainDelNorma and not for the list of enemies.
    frames(kFlightFrames - 1);
    EXPECT_EQ(b->remainDelNorma, 1);
    EXPECT_FALSE(b->isSerif) << "the first landing leaves one in flight";
    audio().takeEffects();
    frames(1);
    EXPECT_EQ(b->remainDelNorma, 0);
    EXPECT_TRUE(b->isSerif);
    EXPECT_EQ(serifLine(*b), kFirstLine);
    EXPECT_TRUE(b->canTouch);
    EXPECT_FALSE(b->isStatusEnabled);
    EXPECT_FLOAT_EQ(b->spawnInterval, BattleScene::NO_MORE_SPAWNS);
    EXPECT_EQ(store().getInt("SAVED_KEY_BATTLE_WIN"), -1);
    EXPECT_TRUE(played("se_btn_negative"));
    EXPECT_EQ(interstitialsShown(), 1);
}

TEST_F(BattleOutcomeTest, AFieldClearedAfterAFeverEnemyWasTappedClosesThroughFeverTime) {
    BattleScene* b = battle(0, 100000);
    clearFieldBut(*b, 1);
    // Set by hand, with no fever enemy tapped, so fever time doesn't run and nothing else closes
    // the battle. The extra 30 frames show that the landing leaves the closing alone rather than
    // being late with it.
    b->hadFever = true;
    defeat(*b, {320, 400});
    frames(kDefeatFrames + kFlightFrames + 30);
    EXPECT_EQ(b->remainDelNorma, 0);
    EXPECT_FALSE(b->isSerif);
    EXPECT_EQ(store().getInt("SAVED_KEY_BATTLE_WIN"), 0);
}

TEST_F(BattleOutcomeTest, AfterEitherClosingSpeechTheTapAfterTheLastLineGoesHome) {
    for (bool afterFever : {false, true}) {
        // Both rounds expect -1 further down; without this reset the second would pass on the
        // value left by the first.
        store().setInt("SAVED_KEY_BATTLE_WIN", 0);
        BattleScene* b = nullptr;
        if (afterFever) {
            player().exp = 0;
            b = battle(2, 100000);
            openFever(*b);
            clearFieldBut(*b, 0);
            player().enemyBornMaxCount = 0; // no room for spawns
            // Puts the timer just short of its end, which is marked by -1 and comes within the 10
            // frames allowed, instead of playing fever time through.
            b->feverTimer = 895;
            framesUntil([&] { return b->feverTimer == -1; }, 10);
            ASSERT_EQ(b->feverTimer, -1);
            frames(kFeverClosingFrames);
            EXPECT_EQ(player().enemyCount, 20) << "the field's size again";
        } else {
            b = battle(0, 100000);
            clearFieldBut(*b, 1);
            defeat(*b, {320, 400});
            frames(kDefeatFrames + kFlightFrames);
        }
        ASSERT_TRUE(b->isSerif) << (afterFever ? "after fever" : "cleared field");
        EXPECT_TRUE(b->canTouch);
        EXPECT_EQ(store().getInt("SAVED_KEY_BATTLE_WIN"), -1);

        // A tap while the line types completes it; the next shows the second line.
        frames(3);
        ASSERT_TRUE(b->isReading);
        tap({320, 600});
        EXPECT_FALSE(b->isReading);
        EXPECT_EQ(serifLine(*b), kFirstLine);
        tap({320, 600});
        EXPECT_EQ(serifLine(*b), kSecondLine);
        finishTyping(*b);
        EXPECT_EQ(store().getInt("SAVED_KEY_NOW_SCENE"), 0) << "still in battle";
        tap({320, 600});
        EXPECT_EQ(store().getInt("SAVED_KEY_NOW_SCENE"), SceneManager::SCENE_MAIN);
        EXPECT_EQ(store().getInt("SAVED_KEY_AGO_SCENE"), SceneManager::SCENE_BATTLE);
        EXPECT_EQ(screenAfterChange(), "MainScene");
        // Puts back the value that the second round expects while it is still in battle; otherwise
        // it would find SCENE_MAIN there from this round.
        store().setInt("SAVED_KEY_NOW_SCENE", 0);
    }
}

TEST_F(BattleOutcomeTest, TheClosingSpeechShowsTheNameAsTyped) {
    BattleScene* b = battle(0, 100000);
    // Has to follow battle(), which sets its own charaBName. charaAName is set as well, so that a
    // replaced __A__ would show up as 小红 in the line.
    player().charaBName = "小$蓝%s__A__"; // marks of the dialogue and of the story in a name
    player().charaAName = "小红";
    clearFieldBut(*b, 1);
    defeat(*b, {320, 400});
    frames(kDefeatFrames + kFlightFrames);
    ASSERT_TRUE(b->isSerif);
    frames(3);
    ASSERT_TRUE(b->isReading);
    // The first tap completes the opening line, the second brings the next. The label holds its
    // full text from the start, so the comparison needn't wait for the typing.
    tap({320, 600});
    tap({320, 600});
    EXPECT_EQ(serifLine(*b), "好，我们先返回小$蓝%s__A__那里吧！") << "no break at the name's $";
}

TEST_F(BattleOutcomeTest, ALevelUpDuringFeverTimeIsStoredAtOnceAndItsBannerWaitsForTheFeverBanner) {
    player().exp = 0;
    BattleScene* b = battle(2, 2); // one enemy of character 2 gives 2
    const int story = player().storyId;
    openFever(*b);
    defeat(*b, {200, 600});
    framesUntil([&] { return b->isLevelUp; }, kDefeatFrames + kFlightFrames + 5);
    ASSERT_TRUE(b->isLevelUp);
    // Stored in the landing's own transaction: no store ever holds the target reached (or the
    // experience wiped) at the old character.
    EXPECT_EQ(store().getInt("SAVED_KEY_CHARA_ID"), 3);
    EXPECT_EQ(store().getInt("SAVED_KEY_STORY_ID"), story + 1);
    EXPECT_EQ(store().getInt("SAVED_KEY_EXP"), 0);
    EXPECT_TRUE(store().getBool(SAVED_KEY_CHAPTER_OWED));
    // The shrinking takes 1.1 s, or 66 frames: after 60 the fever banner is still there and the
    // level-up's is transparent, and 8 more frames pass the end.
    frames(60);
    EXPECT_TRUE(b->feverNowImage.lock()) << "it shrinks for 1.1 s";
    EXPECT_EQ(b->stageClearImage.lock()->getOpacity(), 0);
    frames(8);
    EXPECT_FALSE(b->feverNowImage.lock());
    EXPECT_FALSE(b->feverGauge.lock());
    EXPECT_EQ(b->stageClearImage.lock()->getOpacity(), 255);
    EXPECT_EQ(player().charaId, 3);
}

TEST_F(BattleOutcomeTest, ALevelUpDuringFeverTimesOpeningStopsItsBannerAndGauge) {
    player().exp = 0;
    BattleScene* b = battle(2, 2);
    defeat(*b, {200, 600}); // its experience lands in 108 frames
    // Of the 108 frames to the landing 60 are gone, so the level-up falls some 48 frames after the
    // fever enemy is tapped, while the opening still plays.
    frames(60);
    EnemyNode* fever = feverEnemy(*b);
    ASSERT_NE(fever, nullptr);
    place(*fever, {320, 400});
    tapEnemy(*fever);
    ASSERT_EQ(b->feverTimer, 0) << "the opening banner drops";
    framesUntil([&] { return b->isLevelUp; }, kFeverOpeningFrames);
    ASSERT_TRUE(b->isLevelUp) << "the level-up came during the opening";
    // Waits for the opening and the level-up banner in full, so that any step of the opening still
    // pending would have shown by now.
    frames(kFeverOpeningFrames + kBannerFrames);
    auto banner = b->feverNowImage.lock();
    EXPECT_TRUE(!banner || !banner->isVisible() || banner->getOpacity() == 0) << "no FEVER TIME! behind it";
    EXPECT_FALSE(b->feverGauge.lock()) << "no full gauge behind it";
    EXPECT_EQ(b->feverTimer, 0) << "fever time never started";
    EXPECT_EQ(b->stageClearImage.lock()->getOpacity(), 255);
    EXPECT_TRUE(b->goStoryOnTap);
}

TEST_F(BattleOutcomeTest, ALevelUpUnderTheFeverClosingBannerHidesIt) {
    player().exp = 0;
    BattleScene* b = battle(2, 2);
    openFever(*b);
    defeat(*b, {200, 600});
    // The order matters: the experience must be in flight before the field is cleared and fever
    // time ends, so that it lands under the closing banner. The end takes at most 10 frames, and
    // the check that isLevelUp is still false confirms the order.
    frames(kDefeatFrames); // its experience in flight
    clearFieldBut(*b, 0);
    player().enemyBornMaxCount = 0; // no room for spawns
    b->feverTimer = 895;
    framesUntil([&] { return b->feverTimer == -1; }, 10);
    ASSERT_EQ(b->feverTimer, -1) << "fever time has ended";
    ASSERT_FALSE(b->isLevelUp);
    framesUntil([&] { return b->isLevelUp; }, kFlightFrames);
    ASSERT_TRUE(b->isLevelUp);
    // Runs past the moment when the closing speech would have opened, so that its absence means it
    // was cancelled and not merely still to come.
    frames(kFeverClosingFrames);
    EXPECT_FALSE(b->feverFinImage.lock()->isVisible()) << "FEVER 结束 does not cover 升级啦!";
    EXPECT_EQ(b->stageClearImage.lock()->getOpacity(), 255);
    EXPECT_FALSE(b->isSerif) << "no closing speech over the level-up";
    EXPECT_TRUE(b->goStoryOnTap);
}

} // namespace
