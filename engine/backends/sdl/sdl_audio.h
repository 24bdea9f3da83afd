#pragma once
// Music and effects through SDL2_mixer. Music plays looped, pauses, resumes and stops while
// staying loaded; effects play with pan and gain (pitch is not supported and ignored).
#include "engine/audio.h"
#include "engine/files.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace eng::sdl {

class SdlAudio : public Audio {
public:
    // Opens the default sound device; null (and the reason in `why`) when there is none.
    static std::unique_ptr<SdlAudio> open(Files& files, std::string* why = nullptr);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void playMusic(const std::string& path, bool loop = true) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void preloadMusic(const std::string& path) override;
    void preloadEffect(const std::string& path) override;
    int playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                   float gain = 1.0f) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;

private:
    explicit SdlAudio(Files& files) : files_(files) {}
    bool loadMusic(const std::string& path);
    Mix_Chunk* effect(const std::string& path);
    // Halts one paused effect to free its channel; false when none is paused.
    bool reclaimPausedChannel();

    Files& files_;
    std::string musicPath_;
    std::vector<uint8_t> musicBytes_; // Mix_Music streams from these bytes while loaded
    Mix_Music* music_ = nullptr;
    std::unordered_map<std::string, Mix_Chunk*> effects_; // null: could not be loaded
    std::unordered_set<std::string> badMusic_;            // music that could not be loaded, tried once
    std::vector<bool> pausedChannels_;                     // by channel: holds an effect paused by us
};

} // namespace eng::sdl
