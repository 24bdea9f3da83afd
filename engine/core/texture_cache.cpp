// Pictures by asset path: read through Files, decoded by the platform, shared while used. A
// missing or undecodable picture is said once per path and gives null from then on.
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"

namespace eng {

Ptr<Texture> TextureCache::get(const std::string& path) {
    if (path.empty()) return nullptr;
    if (auto it = cache_.find(path); it != cache_.end()) return it->second;
    if (warned_.count(path)) return nullptr;
    Engine& e = engine();
    const char* problem = nullptr;
    Ptr<Texture> tex;
    if (!e.hasFiles()) {
        problem = "no asset folder is set";
    } else if (!e.files().exists(path)) {
        problem = "missing picture"; // checked first, so that the file layer does not warn too
    } else if (auto bytes = e.files().read(path); !bytes) {
        problem = "unreadable picture";
    } else if (!(tex = e.platform().loadTexture(path, *bytes))) {
        problem = "unreadable picture";
    }
    if (problem) {
        warned_[path] = true;
        log::warn("{} \"{}\"", problem, path);
        return nullptr;
    }
    tex->setPath(path);
    cache_[path] = tex;
    return tex;
}

void TextureCache::purgeUnused() {
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->second.use_count() == 1)
            it = cache_.erase(it);
        else
            ++it;
    }
}

void TextureCache::clear() {
    cache_.clear();
    warned_.clear();
}

} // namespace eng
