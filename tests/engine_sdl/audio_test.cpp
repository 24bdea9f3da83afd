// Music and effects through SDL2_mixer on SDL's dummy sound device (no sound card needed).
#include "engine/files.h"
#include "engine/sdl.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace eng::testing {
namespace {

class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        files_ = makeDiskFiles({std::string(TAPSTORY_TEST_DATA) + "/sdl"}, ::testing::TempDir());
        std::string why;
        audio_ = openSdlAudio(*files_, &why);
        ASSERT_TRUE(audio_) << why;
    }
    void TearDown() override { audio_.reset(); }
    std::unique_ptr<Files> files_;
    std::unique_ptr<Audio> audio_;
};

TEST_F(SdlAudioTest, MusicPausesResumesAndStopsWhileStayingLoaded) {
    Audio& a = *audio_;
    EXPECT_FALSE(a.isMusicPlaying());
    a.playMusic("tone.mp3", true);
    EXPECT_TRUE(a.isMusicPlaying());
    a.pauseMusic();
    EXPECT_FALSE(a.isMusicPlaying()) << "paused music is not playing";
    a.resumeMusic();
    EXPECT_TRUE(a.isMusicPlaying());
    a.stopMusic();
    EXPECT_FALSE(a.isMusicPlaying());
    a.resumeMusic();
    EXPECT_FALSE(a.isMusicPlaying()) << "resuming does not restart stopped music";
    a.playMusic("tone.mp3", true);
    EXPECT_TRUE(a.isMusicPlaying());
}

TEST_F(SdlAudioTest, MissingOrBrokenSoundsPlayNothing) {
    Audio& a = *audio_;
    a.playMusic("missing.mp3", true);
    EXPECT_FALSE(a.isMusicPlaying());
    a.playMusic("broken.mp3", true);
    EXPECT_FALSE(a.isMusicPlaying());
    EXPECT_LT(a.playEffect("missing.mp3", false, 1, 0, 1), 0);
    EXPECT_LT(a.playEffect("broken.mp3", false, 1, 0, 1), 0);
}

TEST_F(SdlAudioTest, EffectsPlayWithPanAndGainOnChannelsOfTheirOwn) {
    Audio& a = *audio_;
    int first = a.playEffect("tone.mp3", false, 1.5f, -1.0f, 0.5f);
    int second = a.playEffect("tone.mp3", true, 1.0f, 1.0f, 1.0f);
    EXPECT_GE(first, 0);
    EXPECT_GE(second, 0);
    EXPECT_NE(first, second);
    a.pauseAllEffects();
    a.resumeAllEffects();
    a.stopAllEffects();
    EXPECT_GE(a.playEffect("tone.mp3", false, 1, 0, 2.0f), 0) << "a gain above 1 is clamped, not refused";
}

TEST_F(SdlAudioTest, EffectsPausedOnTheWayToTheBackgroundDoNotSilenceLaterOnes) {
    Audio& a = *audio_;
    // Each trip: an effect plays, the app goes to the background (effects paused) and comes back
    // (effects stay paused). More trips than the mixer has channels.
    for (int trip = 1; trip <= 20; ++trip) {
        EXPECT_GE(a.playEffect("tone.mp3", false, 1, 0, 1), 0) << "trip " << trip;
        a.pauseAllEffects();
    }
    // Paused effects can still be resumed while a channel is free for the new one.
    a.stopAllEffects();
    const int paused = a.playEffect("tone.mp3", true, 1, 0, 1);
    a.pauseAllEffects();
    const int next = a.playEffect("tone.mp3", true, 1, 0, 1);
    EXPECT_NE(next, paused) << "a free channel is used before a paused one";
}

} // namespace
} // namespace eng::testing
