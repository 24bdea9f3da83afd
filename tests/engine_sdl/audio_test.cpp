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

} // namespace
} // namespace eng::testing
