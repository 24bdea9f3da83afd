// The home screen: arrival lines, the touch gauge and its heart burst, the stamina reward, the
// destiny title, the stage button's first frames, the way to a battle (one stamina each time,
// through every popup path) and the menus.
#include "HomeTestSupport.h"
#include "core/EventNames.h"

#include "core/SceneManager.h"
#include "data/SavedKeys.h"
#include "engine/particles.h"
#include "nodes/Human.h"
#include "nodes/StageSelectNode.h"
#include "nodes/Status.h"
#include "scenes/MainScene.h"
#include "scenes/Tutorial.h"

#include <map>

namespace home_test {
namespace {

// A point on the figure near the middle of the 640 by 1136 screen. Taps here count for the gauge,
// while points at x 150 and 490 on the same height, or at y 300 and 1100 on the same column, do
// not.
constexpr eng::Vec2 kOnCharacter{320, 600};

// `home` points at the screen made by the latest showHome(), so a test that restarts with fresh()
// has to call showHome() again before it uses `home` or the helpers that search it.
class MainSceneTest : public HomeTest {
protected:
    // Gives the save its three names and starts the stamina clock at the present moment, so that
    // no recovery time has already run up when a test sets a stamina of its own.
    void SetUp() override {
        HomeTest::SetUp();
        PlayerData& pd = player();
        pd.userName = "小明";
        pd.charaAName = "小红";
        pd.charaBName = "小蓝";
        pd.lastStaminaChangeTime = now();
        // The shipped settings name no pages; these tests give the alpaca and the review theirs.
        engine().settings().set("urls.recommend", "https://example.com/tapstory/recommend");
        engine().settings().set("urls.recommend_ios", "https://example.com/tapstory/recommend/ios");
        engine().settings().set("urls.store_android", "https://example.com/tapstory/store/android");
        engine().settings().set("urls.store_ios", "https://example.com/tapstory/store/ios");
    }
    // The player at story `story` with its character, the tutorials of home done.
    void atStory(int story) {
        // Call this before showHome(), which saves the player and builds the screen from it.
        // Tutorials 1, 2 and 5 are marked read so that no book covers the character or the
        // buttons; a test about one of them sets its stored flag back to false afterwards.
        player().storyId = story;
        player().charaId = story;
        AppData::saveTutorialFinished(1);
        AppData::saveTutorialFinished(2);
        AppData::saveTutorialFinished(5);
    }
    MainScene* showHome(int agoScene = SceneManager::SCENE_TOP) {
        // The previous scene and the player are written before the screen is created, because the
        // arrival line, the destiny title and the repair of stamina are decided on arrival.
        // Changes made to the player later do not take part in that.
        AppData::setInt(SAVED_KEY_AGO_SCENE, agoScene);
        PlayerData::save();
        home = run(MainScene::create());
        return home;
    }
    // Runs frames until the balloon is gone (at most 20 s).
    void waitForSilence() {
        // At 60 frames a second, 1200 frames are the 20 s limit. The assertion after the loop ends
        // just this helper when it fails; the calling test records the failure and goes on.
        for (int i = 0; i < 1200 && home->isSerif; ++i) frames(1);
        ASSERT_FALSE(home->isSerif);
    }
    // The face number of the shipped line `text` of a character.
    static int faceOfLine(int charaId, const std::string& text) {
        // Column 1 holds the character, column 4 the text with "$" for a line break, and column 5
        // the face. The text is converted before the comparison because the balloon shows real
        // line breaks. The first match wins, and -1 means the character has no such line.
        for (const CsvRow& row : CSVLoader::get(AppData::COMMENTS_FILE))
            if (CSVLoader::cellInt(row, 1) == charaId && Utility::replace(CSVLoader::cell(row, 4), "$", "\n") == text)
                return CSVLoader::cellInt(row, 5);
        return -1;
    }
    // Taps the popup button with this caption.
    void press(const std::string& caption) {
        // The tap goes to the caption's place on the screen instead of to a callback, so the popup
        // has to be at its final size first. A failed assertion leaves this helper but not the
        // test that called it.
        frames(6); // the popup has grown to its size
        ASSERT_TRUE(home->isPopup) << caption;
        eng::Label* label = findLabel(home->getChildByTag(Base::POPUP_TAG), caption);
        ASSERT_TRUE(label) << caption;
        tap(centre(label));
    }
    eng::Node* flyingHeart() {
        // Both conditions are needed: the hearts of a touch are particle systems too, so the type
        // alone would not single out the heart on its way to the status bar. The result is null
        // before it sets off and after it lands.
        return find(home, [](eng::Node* n) {
            return n->getLocalZOrder() == MainScene::FLYING_HEART_Z && dynamic_cast<eng::ParticleSystem*>(n);
        });
    }
    eng::Node* bigHeart() { return spriteOf(home, "Images/img_heart_big.png"); }
    // The gauge's heart rides the bar's filled end, at its middle line (within a few units).
    ::testing::AssertionResult heartRidesTheGauge() {
        // The filled end is measured up from the bar's lower edge: on a bar 300 units high, a
        // gauge of 50 puts it 150 above that edge. The heart's centre may be off by 1 unit
        // sideways and 3 in height.
        const eng::Rect bar = home->touchGage.lock()->worldBoundingBox();
        const eng::Vec2 heart = centre(home->touchGaugeHeart.lock().get());
        const float end = bar.minY() + bar.size.height * home->gaugeValue() / 100;
        if (std::abs(heart.x - bar.midX()) > 1 || std::abs(heart.y - end) > 3)
            return ::testing::AssertionFailure() << "the heart at " << heart.x << "," << heart.y << " is off the bar's end at "
                                                 << bar.midX() << "," << end;
        return ::testing::AssertionSuccess();
    }
    // The alpaca button (the background shares its tag).
    eng::ui::Button* alpaca() {
        // Looks through the direct children and asks for the button type as well as the tag. Null
        // is a normal answer here: tests compare it with the characters and platforms that have no
        // alpaca.
        for (const auto& child : home->getChildren())
            if (auto* b = dynamic_cast<eng::ui::Button*>(child.get()); b && b->getTag() == MainScene::ALPACA_TAG) return b;
        return nullptr;
    }
    MainScene* home = nullptr;
};

TEST_F(MainSceneTest, ArrivalLineDependsOnWhereThePlayerComesFrom) {
    struct Case {
        const char* what;
        int ago;
        int situation; // 0: nothing is said
    };
    // The four arrivals with a line use two situations: the battle has its own, and start-up, help
    // and gallery share the start line. Story and character are set apart below (0 and 4), so the
    // last row meets the story arrival without the title that would switch touch off.
    const Case cases[] = {
        {"from the battle", SceneManager::SCENE_BATTLE, MainScene::SITUATION_FROM_BATTLE},
        {"at start-up", SceneManager::SCENE_TOP, MainScene::SITUATION_START},
        {"from the help screen", SceneManager::SCENE_HELP, MainScene::SITUATION_START},
        {"from the gallery", SceneManager::SCENE_GALLERY, MainScene::SITUATION_START},
        {"from the first story", SceneManager::SCENE_STORY, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        player().storyId = 0;
        player().charaId = 4;
        showHome(c.ago);
        seconds(1);
        const std::string line = serifText(*home);
        if (c.situation == 0) {
            EXPECT_EQ(line, "");
            EXPECT_TRUE(home->isTouchEnabled) << "no destiny title before the story begins";
            continue;
        }
        // The line is drawn from several, so the check is that the balloon's text belongs to the
        // set for character 4 and this situation. The face must then be the one the table gives
        // for that very line.
        EXPECT_EQ(linesFor(4, c.situation).count(line), 1u) << line;
        EXPECT_EQ(home->human.lock()->faceSprite.lock()->getTexturePath(),
                  Human::facePicture(faceOfLine(4, line)));
    }
}

TEST_F(MainSceneTest, NoLineWhenTheTableHasNoneForTheCharacter) {
    player().charaId = 12; // the shipped table gives character 12 only reminders
    showHome();
    seconds(1);
    EXPECT_FALSE(home->isSerif);
    // Sends the talk event by hand instead of waiting for the figure's timer, to show that a
    // character without home lines stays silent here as well as on arrival.
    home->eventFromView("onTalking", nullptr);
    EXPECT_FALSE(home->isSerif);
}

TEST_F(MainSceneTest, FiftyCountedTapsFillTheGaugeAndTheNextBursts) {
    atStory(3);
    player().stamina = 5;
    showHome(SceneManager::SCENE_BATTLE);
    // 50 taps at 2 each make exactly 100. The drain of 0.08 that follows the taps in the same
    // frame does not touch a full gauge, otherwise this would read 99.92.
    taps(50, kOnCharacter);
    EXPECT_FLOAT_EQ(home->gaugeValue(), 100);
    EXPECT_TRUE(home->isTouchEnabled) << "the tap that fills it does not burst it";
    EXPECT_TRUE(heartRidesTheGauge()) << "at the top";
    frames(30);
    EXPECT_FLOAT_EQ(home->gaugeValue(), 100) << "a full gauge waits";
    EXPECT_FALSE(bigHeart());
    // A burst needs a tap that finds the gauge already full. Touch is switched off at once and the
    // big heart appears in the same frame.
    taps(1, kOnCharacter);
    EXPECT_FALSE(home->isTouchEnabled);
    EXPECT_TRUE(bigHeart());

    // The same in one frame: 51 taps from an empty gauge.
    fresh();
    atStory(3);
    showHome(SceneManager::SCENE_BATTLE);
    // All 51 taps are handled before the frame's update, so the first 50 fill the gauge and the
    // last bursts it with no drain in between. The gauge stays at 100 while the burst runs.
    taps(51, kOnCharacter);
    EXPECT_FALSE(home->isTouchEnabled);
    EXPECT_TRUE(bigHeart());
    EXPECT_FLOAT_EQ(dumpOf(*home)["gauge"].get<float>(), 100);
}

TEST_F(MainSceneTest, GaugeDrainsAndFadesBetweenTaps) {
    atStory(4);
    showHome(SceneManager::SCENE_BATTLE);
    // 10 taps give 20, less one frame's drain: 19.92. After 60 more frames at 0.08 the gauge has
    // lost 4.8 and stands at 15.12.
    taps(10, kOnCharacter);
    const float filled = home->gaugeValue();
    EXPECT_NEAR(filled, 20 - 0.08, 0.001) << "2 a tap; the frame's drain follows the taps";
    EXPECT_TRUE(home->touchGaugeLayer.lock()->isVisible());
    seconds(1);
    EXPECT_NEAR(home->gaugeValue(), filled - 4.8, 0.01) << "0.08 a frame";
    EXPECT_TRUE(heartRidesTheGauge());
    // The layer fades by the time since the last tap, not because the gauge is empty: 3.5 s are
    // 210 frames, which drain at most 16.8 of the 19.92. The next tap shows it again.
    seconds(2.5);
    EXPECT_FALSE(home->touchGaugeLayer.lock()->isVisible())
        << "faded out about two seconds after the fade-in";
    taps(1, kOnCharacter);
    EXPECT_TRUE(home->touchGaugeLayer.lock()->isVisible());
}

TEST_F(MainSceneTest, TapsOutsideTheCharacterOrOverThePanelDoNothing) {
    atStory(3);
    showHome(SceneManager::SCENE_BATTLE);
    // Left, right, below and above the character's area, then one more point to the left. The
    // gauge must be exactly 0 after each tap, so not even a partial gain is allowed.
    for (eng::Vec2 at : {eng::Vec2{150, 600}, eng::Vec2{490, 600}, eng::Vec2{320, 300}, eng::Vec2{320, 1100},
                         eng::Vec2{100, 700}}) {
        tap(at);
        EXPECT_FLOAT_EQ(home->gaugeValue(), 0) << at.x << "," << at.y;
    }
    // The same point is tapped with the panel up and again with it down. The second tap gives 2 -
    // 0.08 = 1.92, which shows that it was the panel that held back the first.
    home->stageSelect.lock()->showStageSelectView();
    tap(kOnCharacter);
    EXPECT_FLOAT_EQ(home->gaugeValue(), 0) << "the stage panel is up";
    home->stageSelect.lock()->hideStageSelectView();
    tap(kOnCharacter);
    EXPECT_NEAR(home->gaugeValue(), 2 - 0.08, 0.001);
}

TEST_F(MainSceneTest, BeforeStoryThreeTapsOnlyMakeHerSpeak) {
    // Story 2 is the last one without the gauge and 0 is the start; the other gauge tests begin at
    // story 3. At these stories a tap draws a touch line but adds nothing and makes no gauge
    // sound.
    for (int story : {0, 2}) {
        SCOPED_TRACE(story);
        fresh();
        atStory(story);
        showHome(SceneManager::SCENE_GALLERY);
        // The arrival line has to be over first, or the balloon read after the tap could still be
        // that one.
        waitForSilence();
        home->isHumanEnabled = false; // no line of her own in between
        // Reading the sounds also empties their record. This call drops what arrival played, so
        // the check at the end covers the tap alone.
        effects();
        tap(kOnCharacter);
        EXPECT_EQ(linesFor(story, MainScene::SITUATION_TOUCH).count(serifText(*home)), 1u) << serifText(*home);
        EXPECT_FLOAT_EQ(home->gaugeValue(), 0);
        EXPECT_FALSE(home->touchGaugeLayer.lock()->isVisible());
        EXPECT_FALSE(played(effects(), "se_atk5"));
    }
}

TEST_F(MainSceneTest, BurstWithFourStaminaSendsAHeartThatRestoresOne) {
    atStory(5);
    // One below the full 5, so a single heart fills the bar and the reward can be read from the
    // stamina, the store and the hearts shown.
    player().stamina = 4;
    showHome(SceneManager::SCENE_BATTLE);
    taps(51, kOnCharacter);
    ASSERT_TRUE(bigHeart());
    EXPECT_EQ(home->human.lock()->faceSprite.lock()->getTexturePath(), Human::facePicture(1));
    EXPECT_TRUE(played(effects(), "se_correct2"));
    // The big heart lasts one second and then the flying heart sets off as the touch line is said.
    // Stamina is still 4 here because it is raised on landing, about a second later.
    seconds(1);
    EXPECT_FALSE(bigHeart()) << "gone after its second";
    eng::Node* heart = flyingHeart();
    ASSERT_TRUE(heart);
    EXPECT_EQ(linesFor(5, MainScene::SITUATION_TOUCH).count(serifText(*home)), 1u);
    EXPECT_EQ(player().stamina, 4);
    // Throws away the advertisement calls made so far, so that a full-screen one found below
    // belongs to the landing.
    ads().take();
    seconds(1);
    EXPECT_FALSE(flyingHeart());
    EXPECT_EQ(player().stamina, 5);
    EXPECT_EQ(store().getInt("SAVED_KEY_STAMINA"), 5);
    EXPECT_EQ(home->statusBar.lock()->heartsShown(), 5);
    // Kept in a variable because reading empties the record: a second call to effects() would find
    // nothing for the second check.
    const auto sounds = effects();
    EXPECT_TRUE(played(sounds, "se_button26"));
    EXPECT_TRUE(played(sounds, "se_btn_negative"));
    bool interstitial = false;
    for (const auto& a : ads().take()) interstitial = interstitial || a.what == "showInterstitial";
    EXPECT_TRUE(interstitial) << "the full-screen advertisement";
}

TEST_F(MainSceneTest, AHeartNotLandedWhenHomeIsLeftOrTheAppClosedLandsOnce) {
    // From the burst the heart is owed; the next home screen (after a launch, or back from help)
    // gives it, and the heart of the old screen, should it still land, gives nothing more.
    for (bool closed : {true, false}) {
        // The big heart takes 60 frames and the flight another 60, so 1 and 45 leave during the
        // first, 70 and 115 during the second. 115 is just before the landing at 120.
        for (int after : {1, 45, 70, 115}) { // frames after the burst: the big heart, the flight
            SCOPED_TRACE(testing::Message() << (closed ? "app closed" : "help opened") << " " << after);
            fresh();
            atStory(5);
            // With 3 there is room for two hearts, so a reward given twice would show as 5.
            // Starting from 4, the limit of 5 could hide the second one.
            player().stamina = 3;
            player().lastStaminaChangeTime = now();
            showHome(SceneManager::SCENE_BATTLE);
            taps(51, kOnCharacter);
            ASSERT_TRUE(bigHeart());
            // The debt is stored at the burst itself, not at the landing. That is what lets a
            // later home screen pay it when this one is gone.
            EXPECT_TRUE(store().getBool(SAVED_KEY_HEART_OWED));
            frames(after);
            if (closed) {
                fresh();
            } else {
                SceneManager::gotoScene(SceneManager::SCENE_HELP, SceneManager::SCENE_MAIN);
                seconds(2);
                ASSERT_EQ(screenName(), "Help");
            }
            showHome(SceneManager::SCENE_HELP);
            // Long enough for a heart to fly in full, so a late second reward would have arrived
            // before the stamina is read. The cleared flag shows that a further arrival would give
            // nothing.
            seconds(3);
            EXPECT_EQ(player().stamina, 4);
            EXPECT_EQ(store().getInt("SAVED_KEY_STAMINA"), 4);
            EXPECT_FALSE(store().getBool(SAVED_KEY_HEART_OWED));
        }
    }
}

TEST_F(MainSceneTest, TheHeartTutorialsRewardComesOnceThoughTheAppClosedWhileItWasOpen) {
    setPlatform(eng::TargetPlatform::IPhone);
    atStory(3);
    // atStory() has just marked the heart tutorial read; this makes it unread again. The order
    // matters, since the reverse would leave it read.
    store().setBool("SAVED_KEY_TUTORIAL5", false);
    const int items = player().enemyBornMaxCount;
    showHome(SceneManager::SCENE_BATTLE);
    tap(kOnCharacter);
    ASSERT_TRUE(Tutorial::of(home));
    // The book is open but not closed by the player, so neither the reward nor the read mark may
    // have been stored. The platform is set again after the restart, as it belongs to the run and
    // not to the save.
    fresh(); // closed while the book was open
    setPlatform(eng::TargetPlatform::IPhone);
    EXPECT_EQ(player().enemyBornMaxCount, items);
    showHome(SceneManager::SCENE_TOP);
    tap(kOnCharacter);
    Tutorial* book = Tutorial::of(home);
    ASSERT_TRUE(book) << "not read yet: the first tap opens it again";
    EXPECT_EQ(book->tutorialId, 5);
    // Closing the book gives the 10 items and stores them together with the read mark. A restart
    // between the two would otherwise either lose the reward or pay it twice.
    book->menu1Callback(nullptr);
    EXPECT_EQ(store().getInt("SAVED_KEY_ENEMY_BORN_MAX"), items + 10);
    EXPECT_TRUE(AppData::isTutorialFinished(5)) << "stored with the reward";
    fresh();
    setPlatform(eng::TargetPlatform::IPhone);
    showHome(SceneManager::SCENE_TOP);
    tap(kOnCharacter);
    EXPECT_FALSE(Tutorial::of(home));
    EXPECT_EQ(player().enemyBornMaxCount, items + 10) << "once";
}

// The heart sets off from where the big heart burst and flies straight to the first empty slot
// of the status bar, landing on it.
TEST_F(MainSceneTest, TheHeartFliesToTheFirstEmptySlot) {
    for (int stamina : {4, 2}) {
        SCOPED_TRACE(stamina);
        fresh();
        atStory(5);
        player().stamina = stamina;
        showHome(SceneManager::SCENE_BATTLE);
        taps(51, kOnCharacter);
        ASSERT_TRUE(bigHeart());
        const eng::Vec2 burst = centre(bigHeart());
        EXPECT_TRUE(layout::onScreen(bigHeart()));
        seconds(1);
        eng::Node* heart = flyingHeart();
        ASSERT_TRUE(heart);
        EXPECT_EQ(centre(heart), burst) << "from where the big heart was";
        // The slots are counted from 0, so the stamina is also the index of the first empty one:
        // with 2 hearts, slots 0 and 1 are filled and the heart flies to slot 2.
        const eng::Sprite* slot = home->statusBar.lock()->staminaHearts[static_cast<std::size_t>(stamina)].lock().get();
        EXPECT_FALSE(slot->isVisible()) << "the first empty slot";
        // The flight takes 60 frames. After 59 the heart still exists and must already lie within
        // the slot; the next frame removes it and shows the slot filled.
        frames(59);
        const eng::Vec2 landing = centre(heart);
        EXPECT_TRUE(slot->worldBoundingBox().contains(landing)) << landing.x << "," << landing.y << " off the slot";
        frames(1);
        EXPECT_FALSE(flyingHeart());
        EXPECT_TRUE(slot->isVisible()) << "the heart it brought";
    }
}

TEST_F(MainSceneTest, BurstWithFullStaminaRestoresNothing) {
    atStory(5);
    player().stamina = 5;
    showHome(SceneManager::SCENE_BATTLE);
    // Waits out the arrival line so that a balloon seen after the burst must be the burst's own.
    // With 5 stamina the burst still speaks but sends no heart.
    waitForSilence();
    taps(51, kOnCharacter);
    seconds(1);
    EXPECT_FALSE(flyingHeart());
    EXPECT_TRUE(home->isSerif) << "the line is still said";
    seconds(2);
    EXPECT_EQ(player().stamina, 5);
    EXPECT_FALSE(played(effects(), "se_button26"));
}

TEST_F(MainSceneTest, ForSevenAndAHalfSecondsAfterABurstTapsDoNothing) {
    atStory(3);
    player().stamina = 5;
    showHome(SceneManager::SCENE_BATTLE);
    taps(51, kOnCharacter);
    effects();
    // Each round is 60 frames of waiting and one for the taps, so the last check comes 427 frames
    // after the burst, still short of the 450 that make 7.5 s.
    for (int i = 0; i < 7; ++i) {
        seconds(1);
        std::vector<eng::ParticleSystem*> before, after;
        collect(home, before);
        taps(3, kOnCharacter);
        collect(home, after);
        // Hearts from earlier may still be fading, so a particle system on screen proves nothing
        // by itself. The check is that none appeared during the taps that was not there before
        // them.
        for (auto* p : after)
            EXPECT_NE(std::find(before.begin(), before.end(), p), before.end()) << "no touch hearts, second " << i + 1;
        EXPECT_FALSE(played(effects(), "se_atk5")) << "second " << i + 1;
        EXPECT_FLOAT_EQ(home->gaugeValue(), 100);
        EXPECT_FALSE(home->isTouchEnabled);
    }
    // 27 more frames bring the count from 427 to 454, just past 450. The gauge has gone back to 0
    // by then and the next tap counts as the first did.
    seconds(0.45);
    EXPECT_TRUE(home->isTouchEnabled) << "7.5 s after the burst";
    EXPECT_FLOAT_EQ(home->gaugeValue(), 0);
    EXPECT_TRUE(heartRidesTheGauge()) << "back at the bottom";
    tap(kOnCharacter);
    EXPECT_TRUE(played(effects(), "se_atk5"));
    EXPECT_NEAR(home->gaugeValue(), 2 - 0.08, 0.001);
}

TEST_F(MainSceneTest, TheFirstCountedTapOpensTheHeartTutorial) {
    atStory(3);
    store().setBool("SAVED_KEY_TUTORIAL5", false);
    showHome(SceneManager::SCENE_BATTLE);
    // The hint is on the screen while tutorial 5 is unread, and the first counted tap hides it and
    // opens the book.
    ASSERT_TRUE(home->tutorialNavi2.lock().get());
    EXPECT_TRUE(home->tutorialNavi2.lock()->isVisible());
    tap(kOnCharacter);
    EXPECT_FALSE(home->tutorialNavi2.lock()->isVisible());
    EXPECT_TRUE(home->isTutorial);
    Tutorial* book = Tutorial::of(home);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->tutorialId, 5);
    EXPECT_FALSE(AppData::isTutorialFinished(5)) << "read when it closes: an app closed over it shows it again";
    EXPECT_NEAR(home->gaugeValue(), 2 - 0.08, 0.001) << "the tap still counts";
    // Taps the same place while the book is up. Comparing the pointers shows that the first book
    // is still the one found and was not replaced.
    tap(kOnCharacter);
    EXPECT_EQ(Tutorial::of(home), book) << "one book, not a second over it";
    book->menu1Callback(nullptr);
    EXPECT_FALSE(home->isTutorial);
    EXPECT_TRUE(AppData::isTutorialFinished(5));
}

TEST_F(MainSceneTest, StageButtonIsDeadForTheFirst21Frames) {
    atStory(1);
    showHome(SceneManager::SCENE_BATTLE);
    // showHome() has run one update, so this makes 21. A tap is handled before its frame's update:
    // the first tap meets 21 and is ignored, its own frame makes the 22nd, and the second tap
    // opens the panel.
    frames(20); // 21 frame updates in all
    eng::Node* button = home->statusBar.lock()->stageButton();
    tap(button);
    EXPECT_FALSE(home->stageSelect.lock()->isShowing());
    // The flag is true while the ignored tap leaves home as it was, and turns false with the
    // panel, so both ends of the change are checked.
    EXPECT_TRUE(home->isMenuEnabled);
    tap(button);
    EXPECT_TRUE(home->stageSelect.lock()->isShowing()) << "from the 22nd frame update on";
    EXPECT_FALSE(home->isMenuEnabled);
    EXPECT_TRUE(dumpOf(*home)["stagePanel"].get<bool>());
}

TEST_F(MainSceneTest, EveryWayIntoABattleCostsOneStamina) {
    enum class Path { Confirm, ReviewThenThanks, DeclineReview };
    for (Path path : {Path::Confirm, Path::ReviewThenThanks, Path::DeclineReview}) {
        SCOPED_TRACE(static_cast<int>(path));
        fresh();
        setPlatform(eng::TargetPlatform::Android);
        store().setBool(SAVED_KEY_REVIEWD, false);
        // Story 2 leads straight to the confirmation, while story 3 with no review stored asks for
        // a review first. The chosen story therefore decides which popup the start button brings
        // up.
        atStory(path == Path::Confirm ? 2 : 3);
        player().exp = 0;
        player().stamina = 3;
        const int items = player().enemyBornMaxCount;
        showHome(SceneManager::SCENE_BATTLE);
        // Passes the first 21 frames, in which the stage button does not answer.
        frames(30);
        tap(home->statusBar.lock()->stageButton());
        tap(find(home->stageSelect.lock().get(),
                 [](eng::Node* n) { return n->getTag() == StageSelectNode::START_TAG; }));
        switch (path) {
        case Path::Confirm:
            press("移动");
            break;
        case Path::ReviewThenThanks:
            press("评价");
            // The 10 items and the stored mark come as soon as the review button is pressed,
            // before the thank-you popup, so they do not depend on the player going on to the
            // battle.
            EXPECT_EQ(player().enemyBornMaxCount, items + 10);
            EXPECT_TRUE(store().getBool(SAVED_KEY_REVIEWD));
            seconds(0.5);
            press("OK"); // the thank-you popup
            press("OK"); // the confirmation it leads to
            break;
        case Path::DeclineReview:
            press("关闭");
            press("OK");
            break;
        }
        // The starting 3 must be 2 after one, two or three popups alike: passing through more of
        // them must not charge again. The value is stored before the scene has changed, which
        // takes up to a second more.
        EXPECT_EQ(player().stamina, 2);
        EXPECT_EQ(store().getInt("SAVED_KEY_STAMINA"), 2);
        EXPECT_EQ(store().getInt("SAVED_KEY_NOW_SCENE"), SceneManager::SCENE_BATTLE);
        seconds(1);
        EXPECT_EQ(screenName(), "BattleScene");
    }
}

TEST_F(MainSceneTest, CancellingTheConfirmationCostsNothing) {
    atStory(1);
    player().stamina = 3;
    showHome(SceneManager::SCENE_BATTLE);
    // Sends the event directly, so neither the panel nor the wait for the stage button is needed;
    // story 1 brings the plain confirmation, without the review question.
    home->eventFromView("onGotoBattle", nullptr);
    press("取消");
    EXPECT_EQ(player().stamina, 3);
    EXPECT_EQ(screenName(), "MainScene");
}

TEST_F(MainSceneTest, DestinyTitleAfterTheStoryCountsTheDays) {
    atStory(5);
    showHome(SceneManager::SCENE_STORY);
    EXPECT_FALSE(home->isMenuEnabled);
    EXPECT_FALSE(home->isTouchEnabled);
    EXPECT_FALSE(home->isHumanEnabled);
    // At story 5 the title counts 50 days. It is looked for right after arrival, when its opacity
    // is still under 30 of 255; 0.3 s later it is at full strength.
    eng::Label* title = findLabel(home, "距离命运之日\n还有50日");
    ASSERT_TRUE(title);
    EXPECT_LT(title->getOpacity(), 30) << "fading in";
    seconds(0.3);
    EXPECT_EQ(title->getOpacity(), 255);
    tap(kOnCharacter);
    EXPECT_FLOAT_EQ(home->gaugeValue(), 0) << "taps wait for the title";
    tap(home->statusBar.lock()->stageButton());
    EXPECT_FALSE(home->stageSelect.lock()->isShowing());
    EXPECT_FALSE(home->isSerif);
    // With the 0.3 s above, about 4.3 s after arrival the title is over, the switches are back on
    // and the start line is said, which the title had held back.
    seconds(4.0);
    EXPECT_TRUE(home->isMenuEnabled);
    EXPECT_TRUE(home->isStatusEnabled);
    EXPECT_TRUE(home->isTouchEnabled);
    EXPECT_EQ(linesFor(5, MainScene::SITUATION_START).count(serifText(*home)), 1u) << serifText(*home);
    seconds(1);
    // The black layer is reached through the title. This works after the title has faded because
    // the layer stays in the tree, and `title` with it.
    eng::Node* black = title->getParent();
    EXPECT_EQ(black->getOpacity(), 0) << "the black layer stays, transparent";
    EXPECT_FALSE(home->isTutorial);
}

TEST_F(MainSceneTest, AtStoryTwoItsTutorialOpensUntilItHasBeenReadToItsClose) {
    // After the story the destiny title opens it; any other arrival (a launch that missed the
    // title, say) opens it at once.
    const std::pair<int, double> arrivals[] = {{SceneManager::SCENE_STORY, 4.5}, {SceneManager::SCENE_TOP, 0.1},
                                               {SceneManager::SCENE_BATTLE, 0.1}};
    for (const auto& [from, after] : arrivals) {
        SCOPED_TRACE(from);
        fresh();
        atStory(2);
        store().setBool("SAVED_KEY_TUTORIAL2", false);
        showHome(from);
        seconds(after);
        EXPECT_TRUE(home->isTutorial);
        Tutorial* book = Tutorial::of(home);
        ASSERT_TRUE(book);
        EXPECT_EQ(book->tutorialId, 2);
        EXPECT_FALSE(AppData::isTutorialFinished(2)) << "not yet read";
        // Turns to the second page and reports it by hand, as a swipe would, before closing the
        // book. The read mark is expected after the close, not when the book opens.
        book->pageView.lock()->scrollToPage(1);
        book->pageviewCallBack(book->pageView.lock().get());
        book->menu1Callback(nullptr);
        EXPECT_TRUE(AppData::isTutorialFinished(2));
    }
    // No restart before this one: the save is still that of the last round, where tutorial 2 has
    // just been read.
    showHome(SceneManager::SCENE_TOP);
    frames(10);
    EXPECT_FALSE(Tutorial::of(home)) << "read once, never again";
}

TEST_F(MainSceneTest, TalksOnItsOwnByTheTimeOfDayUnlessBusy) {
    atStory(6);
    showHome(SceneManager::SCENE_BATTLE);
    // Sent while the arrival line is still up. The balloon must keep its battle line, so a talk
    // event does not interrupt a line in progress.
    home->eventFromView("onTalking", nullptr);
    EXPECT_EQ(linesFor(6, MainScene::SITUATION_FROM_BATTLE).count(serifText(*home)), 1u) << "the balloon stays";
    waitForSilence();
    home->eventFromView("onGotoBattle", nullptr);
    home->eventFromView("onTalking", nullptr);
    EXPECT_FALSE(home->isSerif) << "not over a popup";
    press("取消");
    home->eventFromView("onTalking", nullptr);
    // The expected situation is looked up from the current time zone, so the test holds at
    // whatever hour it runs.
    const int situation = MainScene::SITUATION_BY_TIME_ZONE[Utility::getTimeZone()];
    EXPECT_EQ(linesFor(6, situation).count(serifText(*home)), 1u) << serifText(*home);
}

// Each character stands where a finger taps her, and the buttons her home shows (the menus from
// the second character on, the stage bar, the alpaca of characters 5 to 10) lie on the screen,
// seen whole, and answer a finger.
TEST_F(MainSceneTest, CharacterPlacesButtonsAndMenusByCharacter) {
    struct Case {
        int charaId;
        bool gameClear;
        bool talksAlone;
        bool menus;
        bool alpaca;
    };
    // Character 1 appears twice: a cleared game brings the menus but does not make her talk alone.
    // From character 2 on both are there without it, and the alpaca joins at 5.
    const Case cases[] = {
        {0, false, false, false, false}, {1, false, false, false, false}, {1, true, false, true, false},
        {2, false, true, true, false},   {5, false, true, true, true},    {6, false, true, true, true},
        {7, false, true, true, true},    {10, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.charaId);
        fresh();
        player().charaId = c.charaId;
        player().storyId = c.charaId;
        player().gameClear = c.gameClear;
        for (int tutorial : {1, 2, 5}) AppData::saveTutorialFinished(tutorial); // no book over the buttons
        showHome(SceneManager::SCENE_BATTLE);
        ASSERT_TRUE(home->human.lock().get());
        EXPECT_TRUE(home->human.lock()->bodySprite.lock()->worldBoundingBox().contains(kOnCharacter)) << "she is where a finger taps";
        EXPECT_EQ(home->human.lock()->humanId, c.charaId);
        // Gives the talk timer a few frames to move off 0. For a character who does not talk alone
        // it stays at 0, which is how the two are told apart.
        frames(5);
        EXPECT_EQ(home->human.lock()->talkTimer > 0, c.talksAlone);
        EXPECT_EQ(home->getChildByTag(MainScene::HELP_MENU_TAG)->isVisible(), c.menus);
        EXPECT_EQ(home->getChildByTag(MainScene::GALLERY_MENU_TAG)->isVisible(), c.menus);
        EXPECT_EQ(alpaca() != nullptr, c.alpaca);
        frames(30); // the arrival's balloon is up
        auto& urls = dynamic_cast<eng::RecordingUrls&>(engine().urls());
        // The stage bar counts for every character: character 0 has 1 button, character 2 has 2 +
        // 1 = 3, and character 5 has 2 + 1 + 1 = 4. A button too many fails as well as one
        // missing.
        EXPECT_EQ(layout::expectEveryButtonUsable(*home), (c.menus ? 2 : 0) + 1 + (c.alpaca ? 1 : 0))
            << "the menus, the stage bar and the alpaca";
        urls.take();
    }
}

// The alpaca is seen whole and a tap on it reaches it, for every character that has one: it stands
// on the screen, in front of the figure, outside the character's tap area, clear of the header, the
// menus, the stage bar and the speech balloon. Character 10 never reaches the home screen (chapter
// 10 runs on into 11), so it has no home lines; it stands where 7 to 9 do.
TEST_F(MainSceneTest, TheAlpacaIsInSightAndATapReachesIt) {
    for (int chara = 5; chara <= 9; ++chara) {
        SCOPED_TRACE(chara);
        fresh();
        player().charaId = chara;
        player().storyId = chara;
        showHome(SceneManager::SCENE_BATTLE);
        seconds(1); // the arrival line is up
        eng::ui::Button* button = alpaca();
        ASSERT_TRUE(button);
        const eng::Rect box = button->worldBoundingBox();
        EXPECT_TRUE(box.minX() >= 0 && box.maxX() <= 640 && box.minY() >= 0 && box.maxY() <= 1136)
            << box.minX() << ".." << box.maxX() << ", " << box.minY() << ".." << box.maxY();
        EXPECT_TRUE(layout::drawnOver(*home, button, home->human.lock()->bodySprite.lock().get())) << "drawn over the figure";
        EXPECT_TRUE(layout::seenAtCentre(*home, button));
        // A box that reached into the tap area would let one finger mean both the alpaca and the
        // character, so its left edge has to be at or beyond that limit.
        EXPECT_GE(box.minX(), MainScene::TAP_MAX_X) << "outside the character's tap area";
        const eng::Node* header = home->statusBar.lock()->getChildByTag(Status::BACKGROUND_TAG);
        const eng::Node* stageBar = spriteOf(home, "Images/bg_stage_select.png");
        auto serif = home->serifLayer.lock();
        ASSERT_TRUE(header && stageBar && serif);
        const eng::Node* help = home->getChildByTag(MainScene::HELP_MENU_TAG)->getChildByTag(MainScene::HELP_ITEM_TAG);
        const eng::Node* gallery =
            home->getChildByTag(MainScene::GALLERY_MENU_TAG)->getChildByTag(MainScene::GALLERY_ITEM_TAG);
        for (const eng::Node* other : {header, stageBar, help, gallery}) {
            ASSERT_TRUE(other);
            EXPECT_FALSE(box.intersects(other->worldBoundingBox()));
        }
        const eng::Node* balloon = spriteOf(serif.get(), "Images/bg_comment.png");
        ASSERT_TRUE(balloon);
        EXPECT_FALSE(box.intersects(balloon->worldBoundingBox())) << "above the speech balloon";

        auto& urls = dynamic_cast<eng::RecordingUrls&>(engine().urls());
        // Empties the record before the tap, so exactly one entry afterwards means that this tap
        // opened one page.
        urls.take();
        tap(button);
        EXPECT_EQ(urls.take().size(), 1u) << "the tap reaches the alpaca";
        EXPECT_EQ(home->human.lock()->humanId, chara);
    }
}

TEST_F(MainSceneTest, WithoutTheRecommendationPageOfItsPlatformTheAlpacaIsNotThere) {
    struct Case {
        eng::TargetPlatform platform;
        const char* cleared; // the address left empty
        bool alpaca;
    };
    // Android and desktop read the general address, the iPhone its own. The second row is the
    // counter-check: clearing the address of another platform leaves the alpaca in place.
    const Case cases[] = {{eng::TargetPlatform::Android, "urls.recommend", false},
                          {eng::TargetPlatform::Android, "urls.recommend_ios", true},
                          {eng::TargetPlatform::IPhone, "urls.recommend_ios", false},
                          {eng::TargetPlatform::Desktop, "urls.recommend", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cleared);
        fresh();
        // The address is cleared after fresh(), which has to bring back those of SetUp(): the
        // second case relies on the address that the first one emptied.
        engine().settings().set(c.cleared, "");
        player().charaId = 6;
        player().storyId = 6;
        setPlatform(c.platform);
        showHome(SceneManager::SCENE_BATTLE);
        EXPECT_EQ(alpaca() != nullptr, c.alpaca);
    }
}

TEST_F(MainSceneTest, AlpacaOpensTheRecommendationPageForThePlatform) {
    // The iPad uses the same address as the iPhone. The whole record is compared, so one tap must
    // open this page and no other.
    for (auto [platform, url] : {std::pair{eng::TargetPlatform::Android, "https://example.com/tapstory/recommend"},
                                 std::pair{eng::TargetPlatform::IPad, "https://example.com/tapstory/recommend/ios"}}) {
        fresh();
        player().charaId = 5;
        setPlatform(platform);
        showHome(SceneManager::SCENE_BATTLE);
        auto& urls = dynamic_cast<eng::RecordingUrls&>(engine().urls());
        urls.take();
        tap(alpaca());
        EXPECT_EQ(urls.take(), std::vector<std::string>{url});
    }
}

TEST_F(MainSceneTest, HeavenShowsVisitorsAndTheyAreWhoSpeaks) {
    player().charaId = 11;
    player().storyId = 11;
    showHome(SceneManager::SCENE_BATTLE);
    const nlohmann::json d = dumpOf(*home);
    EXPECT_TRUE(d["heaven"].get<bool>());
    // The visitor is drawn from 2 to 9, so it is read from the dump. The arrival line is then
    // looked for among the visitor's lines, not among those of character 11.
    const int visitor = d["visitor"].get<int>();
    EXPECT_GE(visitor, 2);
    EXPECT_LE(visitor, 9);
    EXPECT_EQ(linesFor(visitor, MainScene::SITUATION_FROM_BATTLE).count(serifText(*home)), 1u) << serifText(*home);
    int backgrounds = 0;
    // The tag is shared with the alpaca button, so the cast to a sprite is what limits the count
    // to backgrounds. Exactly one means heaven's picture does not lie over another.
    for (const auto& child : home->getChildren()) backgrounds += child->getTag() == Utility::BG_TAG && dynamic_cast<eng::Sprite*>(child.get());
    EXPECT_EQ(backgrounds, 1);
}

TEST_F(MainSceneTest, InHeavenABurstNeverDrawsAReminderLine) {
    atStory(11);
    showHome(SceneManager::SCENE_BATTLE);
    home->isHumanEnabled = false; // only the bursts speak
    int reminderLinesAvoided = 0;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        waitForSilence();
        seconds(4); // the gauge of the last burst is gone
        // Reseeded just before the taps so that the draws of a burst follow from its seed. Twelve
        // seeds give twelve repeatable chances to hit a reminder line.
        engine().random().reseed(seed);
        taps(51, kOnCharacter);
        seconds(1.1); // the end of the burst speaks
        // Read after the burst, for the visitor whose line is now in the balloon; the sets below
        // are built for that one.
        const int visitor = dumpOf(*home)["visitor"].get<int>();
        std::set<std::string> reminders;
        for (int situation : AppData::REMINDER_SITUATIONS) reminders.merge(linesFor(visitor, situation));
        reminderLinesAvoided += static_cast<int>(reminders.size());
        const std::string line = serifText(*home);
        // Makes sure that a real line of the visitor was said. With an empty balloon the next
        // check would pass without showing anything.
        ASSERT_EQ(linesFor(visitor, AppData::ANY_SITUATION).count(line), 1u) << line;
        EXPECT_EQ(reminders.count(line), 0u) << line;
    }
    // If none of the visitors met had reminder lines, the loop could not fail, so the sum of them
    // must be above 0.
    EXPECT_GT(reminderLinesAvoided, 0) << "the visitors have reminder lines to avoid";
}

TEST_F(MainSceneTest, NegativeStaminaIsRepairedOnArrival) {
    player().stamina = -2;
    // The clock starts now, and by the time the screen is dumped a moment of the five minutes has
    // passed, so the countdown reads 4:59. The repaired 0 must be in the store too, not just in
    // memory.
    player().lastStaminaChangeTime = now();
    showHome();
    EXPECT_EQ(player().stamina, 0);
    EXPECT_EQ(store().getInt("SAVED_KEY_STAMINA"), 0);
    EXPECT_EQ(dumpOf(*home)["countdown"], "距离回复 4:59");
    EXPECT_EQ(dumpOf(*home)["hearts"], 0);
}

} // namespace
} // namespace home_test
