/*
 * Drives SceneManager against a running engine and checks the stored scene ids, the music, the
 * fade, the log and the recorded ad calls. With the assets at hand, a request stores the ids, sets
 * the music and refreshes the banner at once, while the screen changes over the following frames;
 * so tests read the former right after the call and the screen name after stepping frames. A
 * request made while another waits or fades is refused, and frames(40) outlasts the 30 frames of a
 * 0.5 s fade. Tests empty the ad record with take() before the call they measure.
 */
#include "core/SceneManager.h"

#include "GameTestFixture.h"
#include "data/AppData.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace game_test;
using SM = SceneManager;

class SceneManagerTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // gotoScene replaces a running scene, so each test starts with an empty one, and the frame
        // puts it in place.
        director().runWithScene(eng::Scene::create());
        frames(1);
    }
};

struct ChangeCase {
    const char* name;
    // The id being left is the caller's word: these tests start on an empty scene, and the value
    // passed is stored and picks the fade.
    int sceneId, agoSceneId;
    const char* screen;
    const char* music; // what plays afterwards
    float fadeSeconds;
    bool white;
    const char* logLine;
};

class SceneChange : public SceneManagerTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(SceneChange, StoresTheIdsStartsTheMusicAndFades) {
    const ChangeCase& c = GetParam();
    LogCapture log;
    SM::gotoScene(c.sceneId, c.agoSceneId);
    EXPECT_EQ(AppData::getInt(SAVED_KEY_AGO_SCENE), c.agoSceneId);
    EXPECT_EQ(AppData::getInt(SAVED_KEY_NOW_SCENE), c.sceneId);
    EXPECT_EQ(audio().music(), c.music);
    EXPECT_TRUE(audio().isMusicPlaying());
    EXPECT_EQ(log.count(c.logLine), 1) << c.logLine;

    // The effects above are there before any frame runs; the fade begins only with this one.
    frames(1);
    ASSERT_TRUE(director().isInTransition());
    EXPECT_EQ(director().transitionColor(), c.white ? eng::Color3B::white() : eng::Color3B::black());
    // A fade of 0.5 s is 30 frames and one of 4 s is 240. With the frame already run, the short
    // fade must still be on after 1 + 27 = 28 frames and over after 32, which leaves a few frames'
    // play around the exact end.
    const int fadeFrames = static_cast<int>(std::lround(c.fadeSeconds * 60));
    frames(fadeFrames - 3);
    EXPECT_TRUE(director().isInTransition()) << "the fade lasts " << c.fadeSeconds << " s";
    frames(4);
    EXPECT_FALSE(director().isInTransition());
    EXPECT_EQ(screenName(), c.screen);
}

// The fade depends on both ids, not on the target alone: home comes up in 4 s of white after the
// story but in 0.5 s of black after a battle. The log line follows the fade: the 4 s rows name
// SCENE_STORY, even when the scene left is the battle, and the 0.5 s rows print the id left as a
// number.
INSTANTIATE_TEST_SUITE_P(
    Table, SceneChange,
    ::testing::Values(ChangeCase{"HomeFromStory", SM::SCENE_MAIN, SM::SCENE_STORY, "MainScene",
                                 "Sounds/bgm_ms_01.mp3", 4.0f, true, "oldScene:SCENE_STORY"},
                      ChangeCase{"StoryFromBattle", SM::SCENE_STORY, SM::SCENE_BATTLE, "StoryScene",
                                 "Sounds/bgm_bko.mp3", 4.0f, false, "oldScene:SCENE_STORY"},
                      ChangeCase{"StoryFromStory", SM::SCENE_STORY, SM::SCENE_STORY, "StoryScene",
                                 "Sounds/bgm_bko.mp3", 4.0f, true, "oldScene:SCENE_STORY"},
                      ChangeCase{"StoryAtLaunch", SM::SCENE_STORY, SM::SCENE_TOP, "StoryScene",
                                 "Sounds/bgm_bko.mp3", 0.5f, false, "oldScene:0"},
                      ChangeCase{"BattleFromHome", SM::SCENE_BATTLE, SM::SCENE_MAIN, "BattleScene",
                                 "Sounds/bgm_yamitori.mp3", 0.5f, false, "oldScene:2"},
                      ChangeCase{"GalleryFromHome", SM::SCENE_GALLERY, SM::SCENE_MAIN, "Gallery",
                                 "Sounds/bgm_ms_01.mp3", 0.5f, false, "oldScene:2"},
                      ChangeCase{"HomeFromBattle", SM::SCENE_MAIN, SM::SCENE_BATTLE, "MainScene",
                                 "Sounds/bgm_ms_01.mp3", 0.5f, false, "oldScene:5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneManagerTest, HelpKeepsTheMusicThatPlays) {
    SM::gotoScene(SM::SCENE_BATTLE, SM::SCENE_MAIN);
    frames(40);
    SM::gotoScene(SM::SCENE_HELP, SM::SCENE_BATTLE);
    EXPECT_EQ(audio().music(), "Sounds/bgm_yamitori.mp3");
    // The store keeps the bare name, without the folder and extension that the audio side uses.
    EXPECT_EQ(AppData::getString(SAVED_KEY_CURRENT_BGM), "bgm_yamitori");
    frames(40);
    EXPECT_EQ(screenName(), "Help");
}

TEST_F(SceneManagerTest, AnIdWithoutAScreenStoresTheIdsAndChangesNothingOnScreen) {
    SM::gotoScene(SM::SCENE_MAIN, SM::SCENE_TOP);
    frames(40);
    ASSERT_EQ(screenName(), "MainScene");
    eng::Scene* before = director().getRunningScene();
    ads().take();
    // Switched off while the home music plays, so that a request without a screen has something to
    // show: it must still pause the music.
    PlayerData::getInstance()->soundBGM = 0;
    // Each id is taken in turn, so a request that opens no screen must not count as a change under
    // way, or the next one would be refused.
    for (int id : {SM::SCENE_TOP, 1, 4, 6, 7, 10, -1}) {
        SM::gotoScene(id, SM::SCENE_MAIN);
        EXPECT_EQ(AppData::getInt(SAVED_KEY_AGO_SCENE), SM::SCENE_MAIN) << id;
        EXPECT_EQ(AppData::getInt(SAVED_KEY_NOW_SCENE), id);
        EXPECT_FALSE(audio().isMusicPlaying()) << "the music switch still applies";
        const auto calls = ads().take();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front().what, "banner") << "the banner is still refreshed";
        frames(1);
        EXPECT_FALSE(director().isInTransition());
        EXPECT_EQ(director().getRunningScene(), before);
    }
    EXPECT_EQ(audio().music(), "Sounds/bgm_ms_01.mp3");
}

TEST_F(SceneManagerTest, WithMusicOffTheNewPieceIsRecordedAndStartedButLeftPaused) {
    PlayerData::getInstance()->soundBGM = 0;
    SM::gotoScene(SM::SCENE_MAIN, SM::SCENE_TOP);
    EXPECT_EQ(AppData::getString(SAVED_KEY_CURRENT_BGM), "bgm_ms_01");
    EXPECT_EQ(audio().music(), "Sounds/bgm_ms_01.mp3");
    EXPECT_FALSE(audio().isMusicPlaying());
    EXPECT_TRUE(audio().musicPaused());
}

TEST_F(SceneManagerTest, MusicSwitchedBackOnResumesOnTheNextChange) {
    PlayerData* p = PlayerData::getInstance();
    p->soundBGM = 0;
    SM::gotoScene(SM::SCENE_MAIN, SM::SCENE_TOP);
    frames(40);
    p->soundBGM = 1;
    // Help brings no music of its own, so what plays again here is the paused piece, resumed
    // because the request applies the switch.
    SM::gotoScene(SM::SCENE_HELP, SM::SCENE_MAIN);
    EXPECT_TRUE(audio().isMusicPlaying());
    EXPECT_EQ(audio().music(), "Sounds/bgm_ms_01.mp3");
}

TEST_F(SceneManagerTest, OneSceneChangePerCall) {
    SM::gotoScene(SM::SCENE_MAIN, SM::SCENE_TOP);
    frames(40);
    eng::Scene* home = director().getRunningScene();
    SM::gotoScene(SM::SCENE_GALLERY, SM::SCENE_MAIN);
    frames(40);
    EXPECT_NE(director().getRunningScene(), home);
    EXPECT_EQ(screenName(), "Gallery");
}

TEST_F(SceneManagerTest, NoOtherChangeIsTakenUntilTheFadeHasEnded) {
    LogCapture log;
    SM::gotoScene(SM::SCENE_GALLERY, SM::SCENE_MAIN);
    ads().take();
    // In the same frame, then in the first and the last frame of the 0.5 s fade.
    for (int wait : {0, 1, 28}) {
        frames(wait);
        SM::gotoScene(SM::SCENE_BATTLE, SM::SCENE_GALLERY);
        SM::gotoScene(4, SM::SCENE_GALLERY);
    }
    EXPECT_EQ(log.count("ignored: a scene change is under way"), 6);
    EXPECT_TRUE(ads().take().empty()) << "no banner for a refused change";
    EXPECT_EQ(AppData::getInt(SAVED_KEY_NOW_SCENE), SM::SCENE_GALLERY);
    EXPECT_EQ(AppData::getInt(SAVED_KEY_AGO_SCENE), SM::SCENE_MAIN);
    EXPECT_EQ(audio().music(), "Sounds/bgm_ms_01.mp3");
    frames(2);
    ASSERT_FALSE(director().isInTransition());
    EXPECT_EQ(screenName(), "Gallery");

    SM::gotoScene(SM::SCENE_BATTLE, SM::SCENE_GALLERY);
    EXPECT_EQ(AppData::getInt(SAVED_KEY_NOW_SCENE), SM::SCENE_BATTLE) << "taken once the fade is over";
    frames(40);
    EXPECT_EQ(screenName(), "BattleScene");
}

// The test assets, still on their way until arrive() is called (as a page's second package is).
class ArrivingFiles final : public eng::Files {
public:
    explicit ArrivingFiles(std::unique_ptr<eng::Files> disk) : disk_(std::move(disk)) {}
    // Reads pass through even before arrive(), so only the answer of arriving() can hold a change
    // back.
    std::optional<std::vector<uint8_t>> read(const std::string& p) override { return disk_->read(p); }
    bool exists(const std::string& p) const override { return disk_->exists(p); }
    std::string fullPath(const std::string& p) const override { return disk_->fullPath(p); }
    std::string writablePath() const override { return disk_->writablePath(); }
    bool arriving() const override { return arriving_; }
    void whenArrived(std::function<void()> then) override {
        if (arriving_) waiting_.push_back(std::move(then));
        else then();
    }
    void arrive() {
        // The flag falls first, so a callback that asks again runs at once instead of joining a
        // list nobody will run. Moving the list out means a second arrive() repeats no callback.
        arriving_ = false;
        auto waiting = std::move(waiting_);
        for (auto& then : waiting) then();
    }

private:
    std::unique_ptr<eng::Files> disk_;
    bool arriving_ = true;
    std::vector<std::function<void()>> waiting_;
};

TEST_F(SceneManagerTest, AChangeWaitsForTheAssetsOnTheirWay) {
    SM::gotoScene(SM::SCENE_MAIN, SM::SCENE_TOP);
    frames(40);
    ASSERT_EQ(screenName(), "MainScene");
    // The writable path is taken over from the present files, so saved data stays where it was.
    auto owned = std::make_unique<ArrivingFiles>(
        eng::makeDiskFiles({std::string(TAPSTORY_TEST_DATA) + "/game"}, engine().files().writablePath()));
    // Kept because the engine takes ownership on the next line; the pointer is good for as long as
    // the engine holds these files.
    ArrivingFiles* files = owned.get();
    engine().setFiles(std::move(owned));
    LogCapture log;
    SM::gotoScene(SM::SCENE_BATTLE, SM::SCENE_MAIN);
    EXPECT_TRUE(SM::isChangePending());
    SM::gotoScene(SM::SCENE_GALLERY, SM::SCENE_MAIN);
    EXPECT_EQ(log.count("ignored: a scene change is under way"), 1) << "the waiting change stands";
    frames(60);
    EXPECT_FALSE(director().isInTransition());
    EXPECT_EQ(screenName(), "MainScene") << "the screen on show stays while the assets are on their way";
    EXPECT_EQ(AppData::getInt(SAVED_KEY_NOW_SCENE), SM::SCENE_MAIN);
    EXPECT_EQ(audio().music(), "Sounds/bgm_ms_01.mp3");

    files->arrive();
    // No frame is run in between: arrive() calls the waiting change directly, and only then are
    // its ids stored and its music started.
    EXPECT_EQ(AppData::getInt(SAVED_KEY_NOW_SCENE), SM::SCENE_BATTLE);
    EXPECT_EQ(AppData::getInt(SAVED_KEY_AGO_SCENE), SM::SCENE_MAIN);
    EXPECT_EQ(audio().music(), "Sounds/bgm_yamitori.mp3");
    frames(40);
    EXPECT_EQ(screenName(), "BattleScene");
    EXPECT_FALSE(SM::isChangePending());
}

TEST_F(SceneManagerTest, ARequestOfAnEngineThatIsGoneHoldsNothingBack) {
    SM::gotoScene(SM::SCENE_GALLERY, SM::SCENE_MAIN);
    // The engine is replaced with the gallery change still open, as no frame has run. The new
    // engine needs a running scene of its own, and the old request must not make it refuse the
    // next one.
    restart();
    director().runWithScene(eng::Scene::create());
    SM::gotoScene(SM::SCENE_HELP, SM::SCENE_MAIN);
    EXPECT_EQ(AppData::getInt(SAVED_KEY_NOW_SCENE), SM::SCENE_HELP);
}

// --- advertisements ---

TEST_F(SceneManagerTest, EverySceneChangeShowsTheBannerAndPreparesTheAndroidInterstitial) {
    ads().take();
    SM::gotoScene(SM::SCENE_BATTLE, SM::SCENE_MAIN);
    const auto calls = ads().take();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].what, "banner");
    EXPECT_TRUE(calls[0].visible);
    EXPECT_EQ(calls[1].what, "prepareInterstitial");
    EXPECT_EQ(calls[1].key, "android-key");
    EXPECT_EQ(calls[1].spotId, "202");
}

TEST_F(SceneManagerTest, TheInterstitialIsPreparedForThePlatform) {
    struct Case {
        eng::TargetPlatform platform;
        const char* key; // nullptr: nothing prepared
        const char* spot;
        const char* logLine;
    };
    const Case cases[] = {{eng::TargetPlatform::Android, "android-key", "202", "Android:initFullBanner"},
                          {eng::TargetPlatform::IPhone, "ios-key", "303", "iOS:initFullBanner"},
                          {eng::TargetPlatform::IPad, "ios-key", "303", "iOS:initFullBanner"},
                          {eng::TargetPlatform::Desktop, nullptr, nullptr, nullptr}};
    for (const Case& c : cases) {
        engine().setTargetPlatform(c.platform);
        ads().take();
        LogCapture log(eng::log::Level::Debug); // ad preparations are debug lines
        SM::initFullBanner();
        const auto calls = ads().take();
        // Leaves the round here, as the desktop row has null strings that the checks below must
        // not reach.
        if (!c.key) {
            EXPECT_TRUE(calls.empty());
            EXPECT_EQ(log.count("initFullBanner"), 0);
            continue;
        }
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].what, "prepareInterstitial");
        EXPECT_EQ(calls[0].key, c.key);
        EXPECT_EQ(calls[0].spotId, c.spot);
        EXPECT_EQ(log.count(c.logLine), 1);
    }
}

TEST_F(SceneManagerTest, ShowFullBannerShowsTheInterstitial) {
    ads().take();
    LogCapture log(eng::log::Level::Debug);
    SM::showFullBanner();
    // Showing makes one call only: it does not prepare the next interstitial itself.
    const auto calls = ads().take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].what, "showInterstitial");
    EXPECT_EQ(calls[0].key, "android-key");
    EXPECT_EQ(log.count("showInterstitial"), 1);
}

} // namespace
