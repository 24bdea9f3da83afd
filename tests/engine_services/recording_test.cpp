// The recording audio service keeps the state a real music player has.
#include "engine/recording.h"

#include <gtest/gtest.h>

namespace {

TEST(RecordingAudio, MusicStates) {
    // Each string is a sequence of calls, and the flags are the state after the last one. In
    // "pzsr", p starts the music, z pauses it, s clears the pause as well, and r then finds
    // nothing to resume, so both flags end false. A pause with no music playing, as in "z", leaves
    // no paused state behind.
    struct Case {
        const char* steps; // p play, s stop, z pause, r resume
        bool playing, paused;
    } cases[] = {
        {"p", true, false},    {"pz", false, true},  {"pzr", true, false}, {"ps", false, false},
        {"psr", false, false}, {"z", false, false},  {"pzs", false, false}, {"pzsr", false, false},
        {"pszp", true, false}, {"pzz", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        eng::RecordingAudio audio;
        for (const char* s = c.steps; *s; ++s) {
            switch (*s) {
            case 'p': audio.playMusic("Sound/bgm_home.mp3"); break;
            case 's': audio.stopMusic(); break;
            case 'z': audio.pauseMusic(); break;
            case 'r': audio.resumeMusic(); break;
            }
        }
        EXPECT_EQ(audio.isMusicPlaying(), c.playing);
        EXPECT_EQ(audio.musicPaused(), c.paused);
        // The case "z" never plays anything, so there is no loaded music to check.
        if (c.steps[0] == 'p') {
            EXPECT_TRUE(audio.musicLoaded()) << "stopping keeps the music loaded";
            EXPECT_EQ(audio.music(), "Sound/bgm_home.mp3");
        }
    }
}

TEST(RecordingAudio, EffectsAreRecordedInOrderAndPausedTogether) {
    eng::RecordingAudio audio;
    int a = audio.playEffect("Sound/tap.mp3");
    int b = audio.playEffect("Sound/fever.mp3", false, 1.5f, -0.5f, 0.8f);
    EXPECT_NE(a, b);
    EXPECT_EQ(audio.takeEffects(), (std::vector<std::string>{"Sound/tap.mp3", "Sound/fever.mp3"}));
    // Taking the list also empties it, so a later check sees only the effects played since.
    EXPECT_TRUE(audio.takeEffects().empty());
    audio.pauseAllEffects();
    EXPECT_TRUE(audio.effectsPaused());
    audio.resumeAllEffects();
    EXPECT_FALSE(audio.effectsPaused());
}

} // namespace
