/*
 * Checks the application's life cycle: the first screen a launch chooses, the repairs and owed
 * rewards it applies to stored progress, and what going to the background and coming back do to
 * saving, sound, frames and reminders. A test usually writes progress into the store, launches,
 * and then compares the screen, the player data and the calls recorded by the host or the ads.
 * restart() ends a run, so values read after it show what was really saved. Progress must be
 * stored before the launch, because the launch acts on it.
 */
#include "app/AppMain.h"

#include "GameTestFixture.h"
#include "core/SceneManager.h"
#include "data/AppData.h"
#include "data/CSVLoader.h"

#include <gtest/gtest.h>

namespace {

using namespace game_test;
using SM = SceneManager;

class AppMainTest : public GameTest {
protected:
    // The launch as the engine runs it, then the fade into the first screen.
    void launch() {
        // A failed ASSERT leaves only this helper, not the test that called it, so the checks
        // after launch() still run and may fail as well.
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        frames(40);
    }
    // Stored progress before a launch (on top of a first run).
    void storeProgress(int storyId, int charaId = 0) {
        // Must come first, as a launch with a missing name resets the progress set by the next two
        // lines.
        storeNamedPlayer();
        store().setInt(SAVED_KEY_STORY_ID, storyId);
        store().setInt(SAVED_KEY_CHARA_ID, charaId);
    }
    AppMain app;
};

TEST_F(AppMainTest, FirstLaunchOpensTheStoryComingFromTheTitle) {
    // Created before the launch, so that the messages written during it are captured.
    LogCapture log;
    launch();
    EXPECT_EQ(screenName(), "StoryScene");
    EXPECT_EQ(AppData::getInt(SAVED_KEY_AGO_SCENE), SM::SCENE_TOP);
    EXPECT_EQ(AppData::getInt(SAVED_KEY_NOW_SCENE), SM::SCENE_STORY);
    EXPECT_EQ(log.count("initialized!"), 1);
    EXPECT_EQ(log.count("oldScene:0"), 1) << "the short fade from the title";
    EXPECT_EQ(audio().music(), "Sounds/bgm_bko.mp3");
    EXPECT_EQ(director().getVisibleSize(), eng::Size(640, 1136));
}

TEST_F(AppMainTest, TheTitleIsReplacedBeforeItIsDrawn) {
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    // One frame only, instead of launch() with its 40, because the fade would be over by then.
    frames(1);
    EXPECT_TRUE(director().isInTransition());
    EXPECT_EQ(screenName(), "StoryScene") << "the first frame already fades into the first screen";
}

TEST_F(AppMainTest, NamedPlayerOpensAtHomeAndASecondLaunchWritesNoFirstRunValues) {
    storeNamedPlayer();
    LogCapture log;
    launch();
    EXPECT_EQ(screenName(), "MainScene");
    EXPECT_EQ(AppData::getInt(SAVED_KEY_AGO_SCENE), SM::SCENE_TOP);
    EXPECT_EQ(AppData::getInt(SAVED_KEY_NOW_SCENE), SM::SCENE_MAIN);
    // The first-run message, logged once in the test of the first launch, must be absent here: the
    // stored player is not to be overwritten with starting values.
    EXPECT_EQ(log.count("initialized!"), 0);
    EXPECT_EQ(log.count("ME:小明 A:小红 B:小蓝"), 1);
}

TEST_F(AppMainTest, NamesReachTheLogAsTextNotAsFormat) {
    storeNamedPlayer();
    // Holds both a brace and a percent placeholder. If the name were used as a format string, the
    // logged line would no longer contain it unchanged.
    store().setString(SAVED_KEY_USER_NAME, "{}%s");
    LogCapture log;
    launch();
    EXPECT_EQ(log.count("ME:{}%s A:小红 B:小蓝"), 1);
}

// The progress fields the launch repairs touch.
struct Progress {
    int storyId, charaId, needExp, exp, battleLv;
    bool gameClear;
    // Compares all six fields, so a repair that touches one too many fails just like one that
    // misses a field.
    bool operator==(const Progress&) const = default;
};

// Lets the test framework print the fields when a comparison fails. It finds this operator through
// the namespace of Progress, so the two must stay together.
std::ostream& operator<<(std::ostream& os, const Progress& p) {
    return os << "story " << p.storyId << " chara " << p.charaId << " needExp " << p.needExp << " exp "
              << p.exp << " battleLv " << p.battleLv << " clear " << p.gameClear;
}

Progress progressOf(const PlayerData& p) {
    // Filled by position: the order must match the declaration in Progress. A new field has to be
    // added here, in the operator above and in the case table.
    return {p.storyId, p.charaId, p.needExp, p.exp, p.battleLv, p.gameClear};
}

TEST_F(AppMainTest, LaunchRepairsTheLastTwoStories) {
    struct Case {
        Progress stored, expected;
    };
    // Story 12 starts again at 0 with a target of 20, no experience, battle level 1 and the clear
    // flag set. Story 10 moves on to 11 with a target of 999, and its clear flag is kept as it
    // was. Stories 0, 3 and 11 come out unchanged.
    const Case cases[] = {
        // The end of the last chapter starts a new cycle, and never turns into 11 in the same launch.
        {{12, 11, 999, 500, 9, false}, {0, 0, 20, 0, 1, true}},
        {{10, 10, 300, 40, 4, false}, {11, 11, 999, 0, 1, false}},
        {{10, 10, 300, 40, 4, true}, {11, 11, 999, 0, 1, true}},
        {{0, 0, 20, 7, 2, false}, {0, 0, 20, 7, 2, false}},
        {{3, 3, 200, 7, 2, true}, {3, 3, 200, 7, 2, true}},
        {{11, 11, 999, 7, 2, false}, {11, 11, 999, 7, 2, false}},
    };
    for (const Case& c : cases) {
        // Each turn writes all the fields it compares, because the store still holds what the case
        // before it left behind.
        storeProgress(c.stored.storyId, c.stored.charaId);
        store().setInt(SAVED_KEY_NEED_EXP, c.stored.needExp);
        store().setInt(SAVED_KEY_EXP, c.stored.exp);
        store().setInt(SAVED_KEY_BATTLE_LV, c.stored.battleLv);
        store().setBool(SAVED_KEY_GAME_CLEAR, c.stored.gameClear);
        // Starts as false, so a true found after the launch was set by the launch itself.
        store().setBool(SAVED_KEY_CLEAR_BONUS_OWED, false);
        launch();
        // Checked twice: here in the running player data, and after the restart as it was saved.
        EXPECT_EQ(progressOf(*PlayerData::getInstance()), c.expected) << "from " << c.stored;
        // A new cycle still owes its clear bonus: its opening chapter is played first.
        const bool newCycle = c.stored.storyId == 12;
        EXPECT_EQ(screenName(), newCycle ? "StoryScene" : "MainScene") << "from " << c.stored;
        EXPECT_EQ(store().getBool(SAVED_KEY_CLEAR_BONUS_OWED), newCycle) << "from " << c.stored;
        restart();
        EXPECT_EQ(progressOf(*PlayerData::getInstance()), c.expected) << "stored, from " << c.stored;
        restart();
    }
}

TEST_F(AppMainTest, AnOwedClearBonusOpensTheOpeningChapterOnlyWhileItCanStillBeGranted) {
    struct Case {
        bool owed;
        int storyId;
        bool gameClear;
        const char* screen;
    };
    // The opening chapter needs all three: the bonus owed, story 0 and the game cleared. Each of
    // the other rows breaks exactly one of them and opens at home.
    const Case cases[] = {
        {true, 0, true, "StoryScene"},
        {false, 0, true, "MainScene"}, // granted already: home as always
        {true, 3, true, "MainScene"},  // a chapter on: the opening chapter is behind
        {true, 0, false, "MainScene"},
    };
    for (const Case& c : cases) {
        storeProgress(c.storyId, c.storyId);
        store().setBool(SAVED_KEY_GAME_CLEAR, c.gameClear);
        store().setBool(SAVED_KEY_CLEAR_BONUS_OWED, c.owed);
        launch();
        EXPECT_EQ(screenName(), c.screen) << "owed " << c.owed << " story " << c.storyId << " clear " << c.gameClear;
        restart();
    }
}

TEST_F(AppMainTest, AMissingNameResetsTheProgressAndOpensTheStory) {
    storeProgress(5, 5);
    // An empty name counts as a missing one, and one of the three names is enough to cause the
    // reset.
    store().setString(SAVED_KEY_CHARA_B_NAME, "");
    store().setInt(SAVED_KEY_EXP, 33);
    store().setInt(SAVED_KEY_NEED_EXP, 120);
    store().setInt(SAVED_KEY_ENEMY_BORN_MAX, 30);
    store().setInt(SAVED_KEY_CLEAR_TIMES, 2);
    store().setInt(SAVED_KEY_STAMINA, 3);
    launch();
    PlayerData* p = PlayerData::getInstance();
    EXPECT_EQ(p->storyId, 0);
    EXPECT_EQ(p->charaId, 0);
    EXPECT_EQ(p->needExp, 20);
    EXPECT_EQ(p->exp, 0);
    EXPECT_EQ(p->enemyBornMaxCount, 20);
    EXPECT_EQ(p->clearTimes, 0);
    EXPECT_EQ(p->stamina, 3) << "the rest stays";
    // The reset has to reach the store too; otherwise the old values would return with the next
    // run.
    EXPECT_EQ(store().getInt(SAVED_KEY_ENEMY_BORN_MAX), 20);
    EXPECT_EQ(store().getInt(SAVED_KEY_CLEAR_TIMES), 0);
    EXPECT_EQ(screenName(), "StoryScene");
}

TEST_F(AppMainTest, LaunchPreparesTheInterstitialFromTheTitleAndTheLaunch) {
    launch();
    int prepared = 0;
    // Adds 1 for each matching call and 0 for the others.
    for (const auto& c : ads().take())
        prepared += c.what == "prepareInterstitial";
    // The title, the launch step, and the scene change's banner refresh.
    EXPECT_EQ(prepared, 3);
}

TEST_F(AppMainTest, SecondRunStartsFromWhatTheFirstStored) {
    storeNamedPlayer();
    launch();
    PlayerData* p = PlayerData::getInstance();
    // Changed in memory only; the save on entering the background is what carries both values over
    // the restart.
    p->exp = 12;
    p->stamina = 2;
    app.applicationDidEnterBackground(); // the save on the way out
    restart();
    AppMain second;
    ASSERT_TRUE(second.applicationDidFinishLaunching());
    EXPECT_EQ(PlayerData::getInstance()->exp, 12);
    EXPECT_EQ(PlayerData::getInstance()->stamina, 2);
}

// --- background and foreground ---

TEST_F(AppMainTest, BackgroundBeforeTheStoryCancelsTheRemindersOnly) {
    launch();
    // Discards the calls made during the launch, so that the next take() holds only those caused
    // by going to the background.
    host().take();
    PlayerData::getInstance()->exp = 9;
    app.applicationDidEnterBackground();
    const auto calls = host().take();
    ASSERT_EQ(calls.size(), 1u);
    // The reminders are still cancelled although none are scheduled at story 0, so ones left from
    // earlier progress do not stay behind.
    EXPECT_EQ(calls[0], (eng::HostCall{"cancelLocalNotification", "", "", "", 0, 0, 0}));
    EXPECT_FALSE(director().isAnimating());
    EXPECT_EQ(store().getInt(SAVED_KEY_EXP), 9) << "saved";
    EXPECT_FALSE(audio().isMusicPlaying());
    EXPECT_TRUE(audio().effectsPaused());
}

TEST_F(AppMainTest, BackgroundInTheStorySchedulesFourReminders) {
    storeProgress(3, 3);
    launch();
    host().take();
    // Taken before the call, because each expected reminder carries this time plus its position,
    // from 1 to 4.
    const int now = static_cast<int>(engine().clock().now());
    app.applicationDidEnterBackground();
    // The delays are 1, 6, 24 and 72 hours in seconds, for example 6 x 3600 = 21600. The first two
    // reminders carry the same line, so four reminders mark only three comments as seen.
    const std::vector<eng::HostCall> expected = {
        {"cancelLocalNotification", "", "", "", 0, 0, 0},
        {"onLocalNotification", "一小时以后", "一小时以后", "", 3600, now + 1, 0},
        {"onLocalNotification", "一小时以后", "一小时以后", "", 21600, now + 2, 0},
        {"onLocalNotification", "一天以后", "一天以后", "", 86400, now + 3, 0},
        {"onLocalNotification", "三天以后", "三天以后", "", 259200, now + 4, 0},
    };
    EXPECT_EQ(host().take(), expected);
    EXPECT_TRUE(store().getBool("SAVED_KEY_COMMENTS301"));
    EXPECT_TRUE(store().getBool("SAVED_KEY_COMMENTS302"));
    EXPECT_TRUE(store().getBool("SAVED_KEY_COMMENTS303"));
}

TEST_F(AppMainTest, EachTripToTheBackgroundCancelsBeforeScheduling) {
    storeProgress(3, 3);
    launch();
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    host().take();
    // Moves the clock on, so the second trip must work out its values from the new time and cannot
    // repeat those of the first.
    engine().clock().advance(100);
    app.applicationDidEnterBackground();
    const auto calls = host().take();
    ASSERT_EQ(calls.size(), 5u);
    // The cancel comes before the four new reminders; the other way round it would be aimed at the
    // ones just scheduled.
    EXPECT_EQ(calls[0].command, "cancelLocalNotification");
    EXPECT_EQ(calls[1].int2, static_cast<int>(engine().clock().now()) + 1);
}

TEST_F(AppMainTest, AReminderWithoutACommentIsSkipped) {
    // Story and character differ on purpose: the text found below belongs to character 4, so the
    // character decides which lines are used.
    storeProgress(2, 4); // character 4 has lines for situation 3 only
    launch();
    host().take();
    LogCapture log;
    app.applicationDidEnterBackground();
    const auto calls = host().take();
    // One cancel and the reminders after 1 and 6 hours. The two later ones find no line, and each
    // leaves a "skipped" message in the log.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].int1, 3600);
    EXPECT_EQ(calls[2].int1, 21600);
    EXPECT_EQ(calls[2].text1, "四号");
    EXPECT_EQ(log.count("skipped"), 2);
}

TEST_F(AppMainTest, ForegroundRestartsTheFramesAndResumesTheMusicOnlyWhenSwitchedOn) {
    launch();
    // Both settings run within one launch, switched on first, so the second turn starts with music
    // playing and shows that it stays silent after the return.
    for (int soundBGM : {1, 0}) {
        PlayerData::getInstance()->soundBGM = soundBGM;
        app.applicationDidEnterBackground();
        const uint64_t frame = director().frameCount();
        // Asks for ten frames while the director is stopped; the unchanged count shows that none
        // of them ran.
        frames(10);
        EXPECT_EQ(director().frameCount(), frame) << "no frames in the background";
        app.applicationWillEnterForeground();
        EXPECT_TRUE(director().isAnimating());
        EXPECT_EQ(audio().isMusicPlaying(), soundBGM == 1);
        EXPECT_TRUE(audio().effectsPaused()) << "effects are not resumed";
    }
}

// The shipped tables hold a reminder line of every character for every reminder.
TEST_F(AppMainTest, ALaunchGivesWhatTheLastRunEarnedAndDidNotFinishGiving) {
    // Read from the table instead of written as a number, so the expected target after the move to
    // character 5 follows the test data.
    const int nextTarget = CSVLoader::cellInt(CSVLoader::row(CSVLoader::get("enemy.csv"), 5), 7);
    struct Case {
        const char* what;
        int exp, needExp;
        bool chapterOwed, heartOwed;
        int expOwed;
        int stamina;
        // expected
        int charaId, needExpAfter, expAfter, staminaAfter;
        const char* screen;
    };
    // Owed experience is added before the target is checked: 10 + 30 = 40 stays below 120 and is
    // kept, while 100 + 30 = 130 reaches it, so the character moves to 5 and the experience
    // returns to 0. A heart turns stamina 3 into 4 but leaves a full 5 alone. A target of 0 must
    // not count as reached, although 0 experience equals it.
    const Case cases[] = {
        {"the target reached, the level-up not stored", 150, 120, false, false, 0, 3, 5, nextTarget, 0, 3, "StoryScene"},
        {"a damaged target of 0 is no level-up", 0, 0, false, false, 0, 3, 4, 0, 0, 3, "MainScene"},
        {"a chapter unlocked and not read to its end", 10, 120, true, false, 0, 3, 4, 120, 10, 3, "StoryScene"},
        {"a heart that had not landed", 10, 120, false, true, 0, 3, 4, 120, 10, 4, "MainScene"},
        {"a heart on a full stamina gives none", 10, 120, false, true, 0, 5, 4, 120, 10, 5, "MainScene"},
        {"experience whose particles had not landed", 10, 120, false, false, 30, 3, 4, 120, 40, 3, "MainScene"},
        {"experience in flight that reaches the target", 100, 120, false, false, 30, 3, 5, nextTarget, 0, 3,
         "StoryScene"},
        {"a damaged owed experience below 0 is none", 10, 120, false, false, -30, 3, 4, 120, 10, 3, "MainScene"},
        {"nothing owed", 10, 120, false, false, 0, 3, 4, 120, 10, 3, "MainScene"},
    };
    for (const Case& c : cases) {
        // Adds the name of the case to failure messages, including those from inside launch().
        SCOPED_TRACE(c.what);
        storeProgress(4, 4);
        store().setInt(SAVED_KEY_EXP, c.exp);
        store().setInt(SAVED_KEY_NEED_EXP, c.needExp);
        store().setInt(SAVED_KEY_STAMINA, c.stamina);
        store().setDouble(SAVED_KEY_LAST_STAMINA_CHANGE_TIME, kStartClock); // no recovery meanwhile
        store().setBool(SAVED_KEY_CHAPTER_OWED, c.chapterOwed);
        store().setBool(SAVED_KEY_HEART_OWED, c.heartOwed);
        store().setInt(SAVED_KEY_EXP_OWED, c.expOwed);
        launch();
        EXPECT_EQ(screenName(), c.screen);
        restart(); // what the launch stored, as the next one finds it
        EXPECT_EQ(store().getInt(SAVED_KEY_CHARA_ID), c.charaId);
        EXPECT_EQ(store().getInt(SAVED_KEY_STORY_ID), c.charaId) << "the chapter moves with the character";
        EXPECT_EQ(store().getInt(SAVED_KEY_NEED_EXP), c.needExpAfter);
        EXPECT_EQ(store().getInt(SAVED_KEY_EXP), c.expAfter);
        EXPECT_EQ(store().getInt(SAVED_KEY_STAMINA), c.staminaAfter);
        // A level-up sets this flag even where the case stored false, because the chapter it
        // unlocks has not been read yet.
        EXPECT_EQ(store().getBool(SAVED_KEY_CHAPTER_OWED), std::string(c.screen) == "StoryScene")
            << "owed until read to its end";
        EXPECT_FALSE(store().getBool(SAVED_KEY_HEART_OWED)) << "given once";
        // Not compared with 0 exactly: the case with -30 gives nothing, and its negative value may
        // stay in the store.
        EXPECT_LE(store().getInt(SAVED_KEY_EXP_OWED), 0) << "given once";
        restart();
    }
}

TEST_F(AppMainTest, ShippedTablesGiveEveryCharacterItsFourReminders) {
    // Ends the engine the fixture started before another one is put in its place with the same
    // save folder.
    stop();
    eng::HeadlessOptions o;
    o.assets = TAPSTORY_ASSETS;
    o.saveDir = saveDir_.path();
    engine_ = eng::makeHeadlessEngine(o);
    // Fetched after the new engine is in place, so the target checked next comes from the shipped
    // tables.
    PlayerData* p = PlayerData::getInstance();
    EXPECT_EQ(p->needExp, 20) << "the first stage's target";
    // Reminders go out once the story has begun, so for the characters 1 to 12 (12 while the
    // last chapter plays); character 0 is story 0, which schedules none.
    for (int chara = 1; chara <= 12; ++chara) {
        p->charaId = chara;
        p->storyId = chara;
        // Called directly, without a launch, so the repairs of stories 10 and 12 do not change the
        // character under test.
        AppMain::checkLocalNotifications();
        const auto calls = host().take();
        ASSERT_EQ(calls.size(), 5u) << "character " << chara;
        // Starts at 1 because the first call is the cancel, whose texts are empty.
        for (std::size_t i = 1; i < calls.size(); ++i)
            EXPECT_FALSE(calls[i].text1.empty()) << chara;
    }
}

} // namespace
