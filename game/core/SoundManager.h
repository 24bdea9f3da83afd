#pragma once
// Plays the sounds of the asset catalogue (core/Assets.h names them and their files). Music
// loops and is switched only when a different piece is asked for; effects play once while the
// player's effects switch (soundSE) is on. The current music's name is kept in
// SAVED_KEY_CURRENT_BGM.
#include "core/Assets.h"

#include <string>

class SoundManager {
public:
    SoundManager() = delete;

    // Starts `name` looped unless it is the stored current music and music is playing. Does not
    // look at the music switch: callers pause or resume afterwards.
    static void playBGM(const std::string& name);
    static void playBGM(assets::Sound music) { playBGM(assets::name(music)); }
    static void pauseBGM();
    static void resumeBGM();
    // Plays the effect once (pitch 1, pan 0, gain 1) when soundSE is 1.
    static void playSE(const std::string& name);
    static void playSE(assets::Sound effect) { playSE(assets::name(effect)); }
    static void pauseSE();

    // The asset path of a sound name.
    static std::string soundPath(const std::string& name);
};
