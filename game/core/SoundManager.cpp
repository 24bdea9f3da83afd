/*
 * Turns sound names into asset paths for the engine's audio, with the stored music name and the
 * player's effects switch deciding what starts.
 */
#include "core/SoundManager.h"

#include "data/AppData.h"
#include "data/PlayerData.h"
#include "engine/engine.h"

std::string SoundManager::soundPath(const std::string& name) {
    return assets::soundPath(name);
}

void SoundManager::playBGM(const std::string& name) {
    eng::Audio& audio = eng::engine().audio();
    // The name alone is not enough: it stays stored after music stops, so the same piece must
    // still start when nothing is playing.
    if (audio.isMusicPlaying() && AppData::getString(SAVED_KEY_CURRENT_BGM) == name) return;
    AppData::setString(SAVED_KEY_CURRENT_BGM, name);
    if (audio.isMusicPlaying()) audio.stopMusic();
    audio.playMusic(soundPath(name), true);
}

void SoundManager::pauseBGM() {
    eng::engine().audio().pauseMusic();
}

void SoundManager::resumeBGM() {
    eng::engine().audio().resumeMusic();
}

void SoundManager::playSE(const std::string& name) {
    if (PlayerData::getInstance()->soundSE != 1) return;
    eng::engine().audio().playEffect(soundPath(name), false, 1.0f, 0.0f, 1.0f);
}

void SoundManager::pauseSE() {
    eng::engine().audio().pauseAllEffects();
}
