// Music and effects through the page's Web Audio (web/page.js): the page fetches each sound by
// its asset path from the site's assets/ folder (sounds are not in the first load's package), the
// browser decodes the MP3s itself, and its audio starts with the player's first touch or key, as browsers require;
// what was asked before then (the title's music) starts with it.
#include "engine/engine.h"
#include "engine/web.h"

#include <emscripten.h>

namespace eng {

namespace {

EM_JS(void, pageMusic, (const char* what, const char* path, int loop), {
    if (Module.tapstoryAudio) Module.tapstoryAudio.music(UTF8ToString(what), UTF8ToString(path), loop !== 0);
});
EM_JS(int, pageEffect, (const char* path, int loop, double pitch, double pan, double gain), {
    return Module.tapstoryAudio ? Module.tapstoryAudio.effect(UTF8ToString(path), loop !== 0, pitch, pan, gain) : -1;
});
EM_JS(void, pageEffects, (const char* what), {
    if (Module.tapstoryAudio) Module.tapstoryAudio.effects(UTF8ToString(what));
});

class PageAudio final : public Audio {
public:
    PageAudio() = default;
    void playMusic(const std::string& path, bool loop) override {
        playing_ = true;
        paused_ = false;
        pageMusic("play", path.c_str(), loop);
    }
    void stopMusic() override {
        playing_ = paused_ = false;
        pageMusic("stop", "", 0);
    }
    void pauseMusic() override {
        if (!playing_) return;
        paused_ = true;
        pageMusic("pause", "", 0);
    }
    void resumeMusic() override {
        if (!playing_ || !paused_) return;
        paused_ = false;
        pageMusic("resume", "", 0);
    }
    bool isMusicPlaying() const override { return playing_ && !paused_; }
    int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override {
        return pageEffect(path.c_str(), loop, pitch, pan, gain);
    }
    void pauseAllEffects() override { pageEffects("pause"); }
    void resumeAllEffects() override { pageEffects("resume"); }
    void stopAllEffects() override { pageEffects("stop"); }

private:
    bool playing_ = false, paused_ = false;
};

} // namespace

std::unique_ptr<Audio> makePageAudio() { return std::make_unique<PageAudio>(); }

} // namespace eng
