// SDL2_mixer audio (see sdl_audio.h).
#include "backends/sdl/sdl_audio.h"

#include "engine/log.h"

#include <algorithm>

namespace eng::sdl {

std::unique_ptr<SdlAudio> SdlAudio::open(Files& files, std::string* why) {
    auto fail = [&](const char* what) {
        if (why) *why = std::string(what) + ": " + SDL_GetError();
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail("no audio driver");
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
        log::warn("audio: this SDL_mixer cannot play MP3: {}", Mix_GetError());
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail("no sound device");
    }
    Mix_AllocateChannels(16);
    return std::unique_ptr<SdlAudio>(new SdlAudio(files));
}

SdlAudio::~SdlAudio() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    for (auto& [path, chunk] : effects_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::loadMusic(const std::string& path) {
    if (music_ && musicPath_ == path) return true;
    if (badMusic_.count(path)) return false; // said once; every screen would say it again
    if (music_) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }
    musicPath_ = path;
    musicBytes_.clear();
    auto bytes = files_.read(path);
    if (!bytes) return false;
    musicBytes_ = std::move(*bytes);
    SDL_RWops* rw = SDL_RWFromConstMem(musicBytes_.data(), int(musicBytes_.size()));
    music_ = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    if (!music_) {
        log::warn("audio: cannot play music '{}': {}", path, Mix_GetError());
        badMusic_.insert(path);
    }
    return music_ != nullptr;
}

void SdlAudio::playMusic(const std::string& path, bool loop) {
    if (!loadMusic(path)) return;
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0)
        log::warn("audio: cannot start '{}': {}", path, Mix_GetError());
}

void SdlAudio::stopMusic() {
    Mix_HaltMusic();
}
void SdlAudio::pauseMusic() {
    Mix_PauseMusic();
}

void SdlAudio::resumeMusic() {
    if (Mix_PausedMusic()) Mix_ResumeMusic();
}

bool SdlAudio::isMusicPlaying() const {
    return Mix_PlayingMusic() && !Mix_PausedMusic();
}

void SdlAudio::preloadMusic(const std::string& path) {
    loadMusic(path);
}

Mix_Chunk* SdlAudio::effect(const std::string& path) {
    if (auto it = effects_.find(path); it != effects_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    if (auto bytes = files_.read(path)) {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), int(bytes->size()));
        // Decoded at once, so the bytes may go. Closed here: SDL_mixer 2.6 leaks the stream of a
        // sound it cannot decode when asked to close it itself.
        chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
        if (rw) SDL_RWclose(rw);
        if (!chunk) log::warn("audio: cannot play effect '{}': {}", path, Mix_GetError());
    }
    effects_[path] = chunk; // a bad file is tried once
    return chunk;
}

void SdlAudio::preloadEffect(const std::string& path) {
    effect(path);
}

int SdlAudio::playEffect(const std::string& path, bool loop, float /*pitch*/, float pan, float gain) {
    Mix_Chunk* chunk = effect(path);
    if (!chunk) return -1;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    // Effects paused on the way to the background hold their channels until resumed, which the
    // game may never do: a new effect takes the place of a paused one before it goes unheard.
    if (channel < 0 && reclaimPausedChannel()) channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return -1; // every channel busy
    if (std::size_t(channel) < pausedChannels_.size()) pausedChannels_[std::size_t(channel)] = false;
    Mix_Volume(channel, int(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    pan = std::clamp(pan, -1.0f, 1.0f);
    auto left = Uint8(pan > 0 ? 255 * (1 - pan) : 255), right = Uint8(pan < 0 ? 255 * (1 + pan) : 255);
    Mix_SetPanning(channel, left, right);
    return channel;
}

bool SdlAudio::reclaimPausedChannel() {
    // Kept here rather than asked of the mixer: SDL_mixer marks a pause with the tick count, which
    // reads as "not paused" in the first millisecond after the sound device opened.
    for (std::size_t i = 0; i < pausedChannels_.size(); ++i) {
        if (!pausedChannels_[i]) continue;
        pausedChannels_[i] = false;
        if (Mix_Playing(int(i))) {
            Mix_HaltChannel(int(i));
            return true;
        }
    }
    return false;
}

void SdlAudio::pauseAllEffects() {
    Mix_Pause(-1);
    pausedChannels_.assign(std::size_t(Mix_AllocateChannels(-1)), false);
    for (std::size_t i = 0; i < pausedChannels_.size(); ++i) pausedChannels_[i] = Mix_Playing(int(i)) != 0;
}
void SdlAudio::resumeAllEffects() {
    Mix_Resume(-1);
    pausedChannels_.clear();
}
void SdlAudio::stopAllEffects() {
    Mix_HaltChannel(-1);
    pausedChannels_.clear();
}

} // namespace eng::sdl
