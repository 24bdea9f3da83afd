// Recording services: they remember what was asked and keep the state a real player would have.
#include "engine/recording.h"
#include "services/web_address.h"

#include "engine/log.h"

namespace eng {

void RecordingAudio::playMusic(const std::string& path, bool loop) {
    music_ = path;
    loaded_ = true;
    loop_ = loop;
    playing_ = true;
    paused_ = false;
}

void RecordingAudio::stopMusic() {
    playing_ = false;
    paused_ = false;
}

void RecordingAudio::pauseMusic() {
    if (!playing_) return;
    playing_ = false;
    paused_ = true;
}

// Only paused music resumes; stopped music waits for the next play.
void RecordingAudio::resumeMusic() {
    if (!paused_) return;
    playing_ = true;
    paused_ = false;
}

int RecordingAudio::playEffect(const std::string& path, bool, float, float, float) {
    effects_.push_back(path);
    return ++lastEffectId_;
}

void RecordingAudio::pauseAllEffects() { effectsPaused_ = true; }
void RecordingAudio::resumeAllEffects() { effectsPaused_ = false; }
void RecordingAudio::stopAllEffects() { effectsPaused_ = false; }

std::vector<std::string> RecordingAudio::takeEffects() { return std::exchange(effects_, {}); }

bool RecordingUrls::openUrl(const std::string& url) {
    if (!acceptWebAddress(url)) return false;
    log::info("urls: opening {}", url);
    urls_.push_back(url);
    return true;
}

} // namespace eng
