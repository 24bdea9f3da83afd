#pragma once
// Audio service: looping background music and one-shot effects, by asset path.
#include <string>

namespace eng {

class Audio {
public:
    virtual ~Audio() = default;
    virtual void playMusic(const std::string& path, bool loop = true) = 0;
    // Stops the music but keeps it loaded.
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // Paused music is not playing.
    virtual bool isMusicPlaying() const = 0;
    virtual void preloadMusic(const std::string& path) { (void)path; }
    virtual void preloadEffect(const std::string& path) { (void)path; }
    virtual int playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                           float gain = 1.0f) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
};

} // namespace eng
