/*
 * Checks when music is started, left playing or resumed, and when effects are let through. Each
 * test calls SoundManager and reads the outcome from a recording audio device that the fixture
 * puts into the engine. Whether a piece is started again depends both on the name saved in AppData
 * and on music really playing, so the tests vary the two separately.
 */
#include "core/SoundManager.h"

#include "GameTestFixture.h"
#include "data/AppData.h"

#include <gtest/gtest.h>

namespace {

using namespace game_test;

// Counts the pieces started, to tell a restart from music that plays on.
class CountingAudio : public eng::RecordingAudio {
public:
    int starts = 0;
    void playMusic(const std::string& path, bool loop) override {
        ++starts;
        // Passing the call on keeps the recorder's own state right, which music() and
        // isMusicPlaying() report.
        RecordingAudio::playMusic(path, loop);
    }
};

class SoundManagerTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        auto a = std::make_unique<CountingAudio>();
        // The bare pointer is taken before the move, because the engine owns the device
        // afterwards. It is good as long as the engine keeps that device.
        counting = a.get();
        engine().setAudio(std::move(a));
    }
    CountingAudio* counting = nullptr;
};

TEST_F(SoundManagerTest, MusicStartsLoopedAndIsRemembered) {
    SoundManager::playBGM("bgm_ms_01");
    EXPECT_EQ(counting->starts, 1);
    EXPECT_EQ(counting->music(), "Sounds/bgm_ms_01.mp3");
    EXPECT_TRUE(counting->isMusicPlaying());
    EXPECT_TRUE(counting->musicLooping());
    EXPECT_EQ(AppData::getString(SAVED_KEY_CURRENT_BGM), "bgm_ms_01");
}

TEST_F(SoundManagerTest, TheSamePiecePlaysOnAndADifferentOneReplacesIt) {
    SoundManager::playBGM("bgm_ms_01");
    SoundManager::playBGM("bgm_ms_01");
    EXPECT_EQ(counting->starts, 1) << "not restarted";
    SoundManager::playBGM("bgm_bko");
    EXPECT_EQ(counting->starts, 2);
    EXPECT_EQ(counting->music(), "Sounds/bgm_bko.mp3");
    EXPECT_EQ(AppData::getString(SAVED_KEY_CURRENT_BGM), "bgm_bko");
}

TEST_F(SoundManagerTest, PausedMusicIsStartedAgainWhenAskedFor) {
    SoundManager::playBGM("bgm_ms_01");
    SoundManager::pauseBGM();
    EXPECT_FALSE(counting->isMusicPlaying());
    // The saved name matches, but paused music does not count as playing, so the piece is started
    // anew and not resumed.
    SoundManager::playBGM("bgm_ms_01");
    EXPECT_EQ(counting->starts, 2);
    EXPECT_TRUE(counting->isMusicPlaying());
}

TEST_F(SoundManagerTest, StoredNameWithoutPlayingMusicStartsIt) {
    AppData::setString(SAVED_KEY_CURRENT_BGM, "bgm_ms_01"); // from the last run
    SoundManager::playBGM("bgm_ms_01");
    EXPECT_EQ(counting->starts, 1);
}

TEST_F(SoundManagerTest, PauseAndResumeMusic) {
    SoundManager::playBGM("bgm_yamitori");
    SoundManager::pauseBGM();
    EXPECT_TRUE(counting->musicPaused());
    SoundManager::resumeBGM();
    EXPECT_TRUE(counting->isMusicPlaying());
    // Resuming carries on with the same piece; a second start would show up in this count.
    EXPECT_EQ(counting->starts, 1);
}

TEST_F(SoundManagerTest, EffectsPlayOnlyWhileTheSwitchIsOn) {
    PlayerData* p = PlayerData::getInstance();
    SoundManager::playSE("se_sun");
    EXPECT_EQ(counting->takeEffects(), std::vector<std::string>{"Sounds/se_sun.mp3"});
    p->soundSE = 0;
    SoundManager::playSE("se_sun");
    p->soundSE = 2; // only exactly 1 is on
    SoundManager::playSE("se_sun");
    // The earlier read emptied the record, so this covers both calls made with the switch at 0 and
    // at 2.
    EXPECT_TRUE(counting->takeEffects().empty());
}

TEST_F(SoundManagerTest, PauseEffects) {
    SoundManager::pauseSE();
    EXPECT_TRUE(counting->effectsPaused());
}

} // namespace
