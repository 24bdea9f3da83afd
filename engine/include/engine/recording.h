#pragma once
// Recording implementations of the audio, host, ads and address services: they do nothing but
// remember what was asked, for tests, the scripted runner's dumps and the desktop log.
#include "engine/application.h"
#include "engine/audio.h"
#include "engine/host.h"

#include <string>
#include <utility>
#include <vector>

namespace eng {

class RecordingAudio : public Audio {
public:
    void playMusic(const std::string& path, bool loop = true) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override { return playing_; }
    int playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                   float gain = 1.0f) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;

    const std::string& music() const { return music_; } // last music asked for (kept when stopped)
    bool musicLoaded() const { return loaded_; }
    bool musicPaused() const { return paused_; }
    bool musicLooping() const { return loop_; }
    bool effectsPaused() const { return effectsPaused_; }
    // Effects played since the last call.
    std::vector<std::string> takeEffects();

private:
    std::string music_;
    bool playing_ = false;
    bool paused_ = false;
    bool loaded_ = false;
    bool loop_ = false;
    bool effectsPaused_ = false;
    int lastEffectId_ = 0;
    std::vector<std::string> effects_;
};

class RecordingHost : public HostBridge {
public:
    void nativeLaunch(const HostCall& call) override { calls_.push_back(call); }
    std::vector<HostCall> take() { return std::exchange(calls_, {}); }
    const std::vector<HostCall>& calls() const { return calls_; }

private:
    std::vector<HostCall> calls_;
};

struct AdCall {
    std::string what;  // "banner", "prepareInterstitial", "showInterstitial"
    std::string key, spotId;
    bool visible = false;
};

class RecordingAds : public Ads {
public:
    void showBanner(bool visible) override { calls_.push_back({"banner", {}, {}, visible}); }
    void prepareInterstitial(const std::string& k, const std::string& s) override {
        calls_.push_back({"prepareInterstitial", k, s, false});
    }
    void showInterstitial(const std::string& k, const std::string& s) override {
        calls_.push_back({"showInterstitial", k, s, false});
    }
    std::vector<AdCall> take() { return std::exchange(calls_, {}); }

private:
    std::vector<AdCall> calls_;
};

// Records the addresses it would open; refuses the same addresses the desktop opener refuses.
class RecordingUrls : public UrlOpener {
public:
    bool openUrl(const std::string& url) override;
    std::vector<std::string> take() { return std::exchange(urls_, {}); }

private:
    std::vector<std::string> urls_;
};

} // namespace eng
