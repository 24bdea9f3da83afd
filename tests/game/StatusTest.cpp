// The status bar: real-time stamina recovery and its countdown, the hearts, the header's names,
// the battle strip's experience and the stage button's gates.
#include "HomeTestSupport.h"

#include "core/SceneManager.h"
#include "engine/clock.h"
#include "engine/store.h"
#include "nodes/Status.h"

#include <cmath>

namespace home_test {
namespace {

// Checks how the status bar turns elapsed seconds into stamina, and how it draws hearts,
// countdown, names, experience and the stage button. A test prepares the shared player, builds a
// bar on a recording screen through showBar, calls the bar's own update or set methods, and then
// reads back the player, the store and the nodes on screen. Starting values go in before the bar
// is built, and a later change to the player is followed by another call on the bar. One recovery
// period is 300 seconds, and its start is held in whole seconds, so times can be compared exactly.
class StatusTest : public HomeTest {
protected:
    // A status bar of `sceneId` on a screen named `screenName`, after the given player set-up.
    Status* showBar(int sceneId, const std::string& screenName = "MainScene") {
        // The fixture keeps the screen of the latest call, so a test can set its gates and read
        // the events it recorded.
        screen = runRecording(screenName);
        auto bar = Status::createStatusWithScene(sceneId);
        // The stage button obeys this screen's gates and reports its taps here, so the link has to
        // exist before anything is tapped.
        bar->owner = screen;
        // The local pointer ends with this function; from then on the screen's child list keeps
        // the bar alive, and the raw pointer is good only as long as that screen is.
        Status* raw = bar.get();
        screen->addChild(bar, 9, 2);
        return raw;
    }
    // Places the start of the running period secondsAgo before the present whole second. Dropping
    // the fraction matches the floored times the tests expect, and the maximum is pinned at five
    // so that the tables can treat 5 as full.
    void setStamina(int stamina, double secondsAgo) {
        player().stamina = stamina;
        player().staminaMax = 5;
        player().lastStaminaChangeTime = std::floor(now()) - secondsAgo;
    }
    RecordingScreen* screen = nullptr;
};

// Runs one update per row and checks the player, the countdown and the store together. With 650
// seconds gone from 0 stamina, two periods of 300 give 2 points, the start moves on by 600 so that
// 50 seconds stay counted, and 299 - 50 = 249 seconds reads 4:09.
TEST_F(StatusTest, RecoveryGrantsWholePeriodsUpToTheMaximum) {
    struct Case {
        int stamina;
        double secondsAgo;
        int staminaAfter;
        double lastChangeAgoAfter;   // seconds before now
        const char* countdownAfter;  // "" when hidden
    };
    const Case cases[] = {
        {2, 1000, 5, 100, ""},          // three whole periods, exactly enough
        {4, 700, 5, 100, ""},           // the second period is not used
        {2, 299, 2, 299, "距离回复 0:00"}, // not yet a period
        {0, 650, 2, 50, "距离回复 4:09"},  // two periods, 50 s into the third
        {5, 1000, 5, 0, ""},            // full: follows the present
        {7, 1000, 7, 0, ""},            // above the maximum: left alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stamina << " stamina, " << c.secondsAgo << " s ago");
        // Each row starts over, so neither the stamina nor the saved values of the row before can
        // satisfy its checks.
        fresh();
        setStamina(c.stamina, c.secondsAgo);
        Status* bar = showBar(SceneManager::SCENE_MAIN);
        // Read after the bar is built, while setStamina took its second before; the exact
        // comparison below needs both to fall in the same whole second.
        const double t = std::floor(now());
        bar->updateStatus();
        EXPECT_EQ(player().stamina, c.staminaAfter);
        // Only rows that stay below the maximum compare the start time here; what happens to it at
        // full stamina takes more than one call and has a test of its own.
        if (c.staminaAfter < 5) {
            EXPECT_DOUBLE_EQ(player().lastStaminaChangeTime, t - c.lastChangeAgoAfter);
        }
        EXPECT_EQ(bar->countdownText(), c.countdownAfter);
        EXPECT_EQ(store().getInt("SAVED_KEY_STAMINA"), c.staminaAfter) << "saved at once";
        // The stored time is compared with the player's own value, so this holds for full rows
        // too: whatever the update decided must also be what was saved.
        EXPECT_DOUBLE_EQ(store().getDouble("SAVED_KEY_LAST_STAMINA_CHANGE_TIME"), player().lastStaminaChangeTime);
    }
}

// Follows the start time through three states. The update that fills the bar still moves the start
// by whole periods, 1000 - 900 = 100 seconds ago; the next one finds the bar full and pulls the
// start to the present. Without that pull, time spent at full would count towards the next point
// as soon as one was spent.
TEST_F(StatusTest, AfterARecoveryToFullTheClockFollowsThePresent) {
    setStamina(2, 1000);
    Status* bar = showBar(SceneManager::SCENE_MAIN);
    const double t = std::floor(now());
    bar->updateStatus();
    EXPECT_EQ(player().stamina, 5);
    EXPECT_DOUBLE_EQ(player().lastStaminaChangeTime, t - 100);
    bar->updateStatus();
    EXPECT_DOUBLE_EQ(player().lastStaminaChangeTime, t) << "full from the next frame on";
    seconds(30);
    bar->updateStatus();
    EXPECT_DOUBLE_EQ(player().lastStaminaChangeTime, std::floor(now()));

    // Spending one point then starts a full period.
    player().stamina = 4;
    // The start was pulled to this same second by the last update at full stamina, so the update
    // after spending has nothing to grant and leaves it there.
    const double spent = std::floor(now());
    bar->updateStatus();
    EXPECT_EQ(player().stamina, 4);
    EXPECT_DOUBLE_EQ(player().lastStaminaChangeTime, spent);
    // 299 seconds are one short of a period, and the single second after them completes it; the
    // pair pins the limit at exactly 300.
    seconds(299);
    bar->updateStatus();
    EXPECT_EQ(player().stamina, 4);
    seconds(1);
    bar->updateStatus();
    EXPECT_EQ(player().stamina, 5);
}

// Calls the label's refresh directly, past the counter in updateStatus that skips calls. The text
// is 299 minus the seconds already gone, so it runs from 4:59 to 0:00: 59 seconds in leaves 240,
// shown as 4:00, and 60 leaves 239, shown as 3:59.
TEST_F(StatusTest, CountdownShowsTheTimeLeftInThePeriod) {
    struct Case {
        double secondsIntoPeriod;
        const char* text;
    };
    const Case cases[] = {{0, "距离回复 4:59"}, {1, "距离回复 4:58"}, {59, "距离回复 4:00"},
                          {60, "距离回复 3:59"}, {299, "距离回复 0:00"}};
    setStamina(3, 0);
    Status* bar = showBar(SceneManager::SCENE_MAIN);
    EXPECT_EQ(bar->countdownText(), "") << "hidden until the first refresh";
    for (const Case& c : cases) {
        // Moving the start back stands in for waiting: the clock stays put and no update runs, so
        // no point can be granted between rows.
        player().lastStaminaChangeTime = std::floor(now()) - c.secondsIntoPeriod;
        bar->setGaugeTimerLbl();
        EXPECT_EQ(bar->countdownText(), c.text) << c.secondsIntoPeriod;
    }
    player().stamina = 5;
    bar->setGaugeTimerLbl();
    EXPECT_EQ(bar->countdownText(), "") << "hidden while full";
}

// The countdown has a tab of its own under the heart tray: it shows with the countdown, holds
// its text whole and stays clear of the hearts; a full stamina leaves no empty tab behind.
TEST_F(StatusTest, CountdownTabShowsWithTheCountdownAndHoldsIt) {
    setStamina(3, 0);
    Status* bar = showBar(SceneManager::SCENE_MAIN);
    const eng::Sprite* tab = spriteOf(bar, "Images/bg_header_countdown.png");
    ASSERT_TRUE(tab);
    EXPECT_FALSE(tab->isVisible());
    bar->updateStatus();
    ASSERT_NE(bar->countdownText(), "");
    EXPECT_TRUE(tab->isVisible());
    eng::Label* label = bar->recoveryLabel.lock().get();
    EXPECT_TRUE(layout::textFits(label, tab));
    EXPECT_TRUE(layout::onScreen(tab));
    // The font size must not exceed the height of the first character's box, or the glyphs would
    // be taller than the space laid out for them.
    EXPECT_LE(label->font().size, label->letterBox(0).size.height);
    for (const auto& heart : bar->staminaHearts) EXPECT_TRUE(layout::apart(tab, heart.lock().get()));
    player().stamina = 5;
    bar->setGaugeTimerLbl();
    EXPECT_FALSE(tab->isVisible()) << "hidden with the countdown";
}

// The clock stands still while the period's start is moved back ten seconds per call. The largest
// shift is 120 seconds, well short of a period, so stamina stays at 3 and only the refresh rhythm
// can change the text.
TEST_F(StatusTest, CountdownRefreshesOnTheFirstCallAndThenEverySixth) {
    setStamina(3, 0);
    Status* bar = showBar(SceneManager::SCENE_MAIN);
    const double t = std::floor(now());
    bar->updateStatus();
    EXPECT_EQ(bar->countdownText(), "距离回复 4:59");
    // Ten seconds pass between calls; only every sixth call shows it.
    std::vector<std::string> seen;
    for (int call = 1; call <= 12; ++call) {
        player().lastStaminaChangeTime = t - 10.0 * call;
        bar->updateStatus();
        seen.push_back(bar->countdownText());
    }
    // The list leaves out the opening call, so index 4 is the 6th call overall and still shows the
    // old text. Index 5 is the 7th, with the start 60 seconds back: 299 - 60 = 239, or 3:59.
    EXPECT_EQ(seen[4], "距离回复 4:59");
    EXPECT_EQ(seen[5], "距离回复 3:59") << "the 7th call";
    EXPECT_EQ(seen[10], "距离回复 3:59");
    EXPECT_EQ(seen[11], "距离回复 2:59") << "the 13th call";
}

// The clock behind the period's start: nothing granted, the start kept, at most 5:00 shown;
// once the clock passes the start again the recovery goes on from it.
TEST_F(StatusTest, ClockSetBackKeepsThePeriodStartAndGrantsNothing) {
    // Swaps the clock three times around one fixed start. A negative elapsed time must neither
    // grant points nor move the start: had the start been pulled back with the clock, the return
    // to the present would look like a whole day of recovery.
    setStamina(3, 0);
    const double start = player().lastStaminaChangeTime;
    Status* bar = showBar(SceneManager::SCENE_MAIN);
    bar->updateStatus();
    engine().setClock(std::make_unique<eng::VirtualClock>(start - 86400)); // a day back
    // Without this reset the call could fall between two refreshes and leave the earlier text on
    // the label.
    bar->timerRefreshCount = 0; // the countdown is refreshed on this call
    bar->updateStatus();
    EXPECT_EQ(player().stamina, 3);
    EXPECT_DOUBLE_EQ(player().lastStaminaChangeTime, start) << "the start stays where it was";
    EXPECT_DOUBLE_EQ(store().getDouble("SAVED_KEY_LAST_STAMINA_CHANGE_TIME"), start);
    // Elapsed time is a day below zero here, so the plain subtraction would give far more than a
    // period; the text stops at 5:00 instead.
    EXPECT_EQ(bar->countdownText(), "距离回复 5:00");

    engine().setClock(std::make_unique<eng::VirtualClock>(start + 10)); // and forward again
    bar->timerRefreshCount = 0; // the countdown is refreshed on this call
    bar->updateStatus();
    EXPECT_EQ(player().stamina, 3) << "a day back and forward again is not a full bar";
    EXPECT_EQ(bar->countdownText(), "距离回复 4:49");

    // Exactly one period after the kept start, so one point is due and the new start is start +
    // 300 with nothing left over.
    engine().setClock(std::make_unique<eng::VirtualClock>(start + 300));
    bar->updateStatus();
    EXPECT_EQ(player().stamina, 4) << "the period that really passed still counts";
    EXPECT_DOUBLE_EQ(player().lastStaminaChangeTime, start + 300);
}

// Compares the number of writes and not the stored values, so saving an unchanged value again
// would also fail. Below the maximum nothing changes between grants; at the maximum the start
// follows the present, which costs a write when the whole second changes.
TEST_F(StatusTest, IdleFramesWriteNothingToTheStore) {
    setStamina(3, 10);
    Status* bar = showBar(SceneManager::SCENE_MAIN);
    bar->updateStatus(); // the first call saves what it found
    const uint64_t writes = store().writeCount();
    for (int i = 0; i < 20; ++i) {
        bar->updateStatus();
        frames(1);
    }
    EXPECT_EQ(store().writeCount(), writes) << "nothing changed, nothing written";

    // Full stamina: the saved clock follows the present once a whole second has passed.
    player().stamina = 5;
    bar->updateStatus();
    const uint64_t full = store().writeCount();
    EXPECT_GT(full, writes);
    frames(2);
    bar->updateStatus();
    EXPECT_EQ(store().writeCount(), full) << "within the same second";
    seconds(1);
    bar->updateStatus();
    EXPECT_GT(store().writeCount(), full);
    EXPECT_DOUBLE_EQ(store().getDouble("SAVED_KEY_LAST_STAMINA_CHANGE_TIME"), std::floor(now()));
}

// Builds a new bar for each stamina, so the counts come from set-up and not from a later change.
// Beyond five the hearts stop and the rest becomes text: 8 gives five hearts and +3.
TEST_F(StatusTest, HeartsFollowStaminaAndAboveFiveSayHowManyMore) {
    struct Case {
        int stamina;
        int hearts;
        const char* extra;
    };
    const Case cases[] = {{0, 0, ""}, {3, 3, ""}, {5, 5, ""}, {6, 5, "+1"}, {8, 5, "+3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stamina);
        fresh();
        player().stamina = c.stamina;
        Status* bar = showBar(SceneManager::SCENE_MAIN);
        EXPECT_EQ(bar->heartsShown(), c.hearts);
        EXPECT_EQ(bar->extraStaminaText(), c.extra);
        // There are five heart sprites at each stamina; a missing point hides its heart and does
        // not remove it, which is why the loop can index all five.
        ASSERT_EQ(bar->staminaHearts.size(), 5u);
        // Five slots in a row on the header, left to right; a filled heart covers its empty one.
        const eng::Sprite* header = spriteOf(bar, "Images/bg_header.png");
        ASSERT_TRUE(header);
        for (std::size_t i = 0; i < 5; ++i) {
            const eng::Sprite* heart = bar->staminaHearts[i].lock().get();
            EXPECT_TRUE(layout::inside(heart, header)) << i;
            const eng::Sprite* before = i > 0 ? bar->staminaHearts[i - 1].lock().get() : nullptr;
            if (before) {
                EXPECT_TRUE(layout::apart(before, heart)) << i;
            }
            if (before) {
                EXPECT_LT(centre(before).x, centre(heart).x) << i;
            }
            // A hidden heart cannot cover its slot, so the test for what is seen at the centre
            // applies to filled hearts only.
            if (!heart->isVisible()) continue;
            const eng::Node* seen = layout::plateAt(*screen, centre(heart));
            EXPECT_EQ(seen, heart) << i << ": " << layout::describe(seen);
        }
    }
}

// Changes the stamina after set-up and calls setStaminaGage by hand. Going from 2 to 3 makes the
// heart at index 2 grow to twice its size in half a second and shrink back in the next half, while
// its neighbour keeps its scale.
TEST_F(StatusTest, ANewHeartPopsAndAnExtraPointShowsBesideTheHearts) {
    player().stamina = 2;
    Status* bar = showBar(SceneManager::SCENE_MAIN);
    player().stamina = 3;
    bar->setStaminaGage();
    eng::Sprite* third = bar->staminaHearts[2].lock().get();
    EXPECT_TRUE(third->isVisible());
    seconds(0.5);
    EXPECT_NEAR(third->getScale(), 2.0f, 0.01f);
    seconds(0.5);
    EXPECT_NEAR(third->getScale(), 1.0f, 0.01f);
    EXPECT_FLOAT_EQ(bar->staminaHearts[1].lock()->getScale(), 1.0f) << "only the last heart pops";

    player().stamina = 6;
    bar->setStaminaGage();
    EXPECT_EQ(bar->heartsShown(), 5);
    EXPECT_EQ(bar->extraStaminaText(), "+1");
    player().stamina = 4;
    bar->setStaminaGage();
    EXPECT_EQ(bar->extraStaminaText(), "") << "gone once spent";
}

// Story 0 shows the first character's name and hides the band; story 5 shows the second name, the
// band and the day count. The placeholders inside the first name would be altered or lost if a
// name were ever used as a format string.
TEST_F(StatusTest, HeaderNamesTheCharacterByStory) {
    player().userName = "小明";
    player().charaAName = "小红%s{}";
    player().charaBName = "小蓝";
    for (int story : {0, 5}) {
        SCOPED_TRACE(story);
        player().storyId = story;
        Status* bar = showBar(SceneManager::SCENE_MAIN);
        EXPECT_TRUE(findLabel(bar, "小明"));
        eng::Label* chara = findLabel(bar, story == 0 ? "小红%s{}" : "小蓝");
        ASSERT_TRUE(chara) << "outside text is shown as it is";
        EXPECT_TRUE(chara->isVisible());
        eng::Sprite* band = spriteOf(bar, "Images/bg_header_unmei.png");
        ASSERT_TRUE(band);
        EXPECT_EQ(band->isVisible(), story != 0);
        eng::Label* days = findLabel(bar, "50");
        if (story == 5) {
            ASSERT_TRUE(days && days->isVisible());
        }
        EXPECT_TRUE(bar->stageButton()) << "the home layout has the stage bar";
        EXPECT_FALSE(bar->expLabel.lock().get());
    }
}

// The percentage is experience over target: 12 of 30 gives 40, 21 of 30 gives 70. Once the target
// is reached expFull latches, the text is capped at 30/30 and later values are ignored, even 0 of
// 60.
TEST_F(StatusTest, BattleStripShowsExperienceOverTheTargetAtSetUp) {
    player().exp = 12;
    player().needExp = 30;
    Status* bar = showBar(SceneManager::SCENE_BATTLE, "BattleScene");
    ASSERT_TRUE(bar->expLabel.lock().get() && bar->expBar.lock().get());
    EXPECT_EQ(bar->expLabel.lock()->getString(), "12/30");
    EXPECT_FLOAT_EQ(bar->expBar.lock()->getPercent(), 40);
    EXPECT_TRUE(bar->staminaHearts.empty()) << "no header in battle";
    EXPECT_FALSE(bar->stageButton());

    player().exp = 21;
    bar->setProgressBar();
    frames(1);
    EXPECT_EQ(bar->expLabel.lock()->getString(), "21/30");
    EXPECT_FLOAT_EQ(bar->expBar.lock()->getPercent(), 70);
    EXPECT_NE(bar->expLabel.lock()->getRotation(), 0) << "the label turns";
    seconds(0.7);
    // A whole number of turns counts as upright, so the angle is reduced by 360 before it is
    // compared with zero.
    EXPECT_FLOAT_EQ(std::fmod(bar->expLabel.lock()->getRotation(), 360.0f), 0) << "and comes back upright";
    EXPECT_EQ(bar->expLabel.lock()->getNumberOfRunningActions(), 0u);

    // The target reached: full from then on, even if the target changes.
    player().exp = 33;
    bar->setProgressBar();
    frames(1);
    EXPECT_TRUE(bar->expFull);
    EXPECT_EQ(bar->expLabel.lock()->getString(), "30/30");
    EXPECT_FLOAT_EQ(bar->expBar.lock()->getPercent(), 100);
    player().exp = 0;
    player().needExp = 60;
    bar->setProgressBar();
    frames(1);
    EXPECT_EQ(bar->expLabel.lock()->getString(), "30/30");
}

// The first row opens all gates and each later row shuts exactly one, so a failure points to the
// gate at fault.
TEST_F(StatusTest, StageButtonAnswersOnlyThroughItsGates) {
    struct Case {
        const char* what;
        bool menu, tutorial, status, enabled;
        bool sends;
    };
    const Case cases[] = {
        {"all open", true, false, true, true, true},
        {"menus off", false, false, true, true, false},
        {"tutorial up", true, true, true, true, false},
        {"status gate shut", true, false, false, true, false},
        {"bar disabled", true, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        Status* bar = showBar(SceneManager::SCENE_MAIN);
        screen->isMenuEnabled = c.menu;
        screen->isTutorial = c.tutorial;
        screen->isStatusEnabled = c.status;
        bar->setIsEnabled(c.enabled);
        // Takes out the sounds heard so far, so that the later check sees only those of the tap.
        effects();
        tap(bar->stageButton());
        EXPECT_EQ(!screen->events.empty(), c.sends);
        if (c.sends) {
            EXPECT_EQ(screen->events, std::vector<std::string>{"onSelectStage"});
            EXPECT_FALSE(screen->isMenuEnabled) << "the panel opens the menus again";
        }
        // The sound depends on the menu and tutorial gates alone: with the status gate shut or the
        // bar disabled the tap is still heard, yet no event is sent.
        EXPECT_EQ(played(effects(), "se_btn_positive"), c.menu && !c.tutorial);
    }
}

} // namespace
} // namespace home_test
