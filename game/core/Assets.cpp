#include "core/Assets.h"

namespace assets {

std::string soundPath(std::string_view name) {
    std::string path(kSoundFolder);
    path += name;
    path += kSoundExtension;
    return path;
}

std::string soundPath(Sound s) { return soundPath(name(s)); }

std::string soundName(std::string_view path) {
    if (path.size() > kSoundFolder.size() + kSoundExtension.size() && path.starts_with(kSoundFolder) &&
        path.ends_with(kSoundExtension))
        return std::string(path.substr(kSoundFolder.size(), path.size() - kSoundFolder.size() - kSoundExtension.size()));
    return std::string(path);
}

std::vector<Asset> catalogue() {
    std::vector<Asset> out;
    for (const SoundRow& s : kSounds)
        out.push_back({soundPath(s.name), s.kind, s.kind == Kind::Music ? "music" : "a sound effect"});
    return out;
}

} // namespace assets
