// Pictures by asset path: read through Files, decoded by the platform, shared while used. A
// missing or undecodable picture is said once per path and gives null from then on, and so does
// one whose header claims more pixels than a picture may have (refused before it is decoded).
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/image_size.h"
#include "engine/log.h"

#include <algorithm>
#include <vector>

namespace eng {

Ptr<Texture> TextureCache::get(const std::string& path) {
    if (path.empty()) return nullptr;
    ++asks_;
    if (auto it = cache_.find(path); it != cache_.end()) {
        it->second.lastAsked = asks_;
        return it->second.texture;
    }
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
    } else if (int w = 0, h = 0; !readImageSize(*bytes, w, h)) {
        problem = "unreadable picture"; // neither PNG nor JPEG: no decoder is asked to guess
    } else if (!pictureSizeAllowed(w, h)) {
        log::warn("\"{}\" claims {} x {} pixels: a picture may have {} a side and {} in all", path, w, h,
                  MAX_PICTURE_SIDE, MAX_PICTURE_PIXELS);
        problem = "picture too large";
    } else if (!(tex = e.platform().loadTexture(path, *bytes))) {
        problem = "unreadable picture";
    }
    if (problem) {
        warned_[path] = true;
        log::warn("{} \"{}\"", problem, path);
        return nullptr;
    }
    tex->setPath(path);
    cache_[path] = {tex, asks_};
    trimUnused();
    return tex;
}

void TextureCache::trimUnused() {
    std::vector<std::pair<uint64_t, const std::string*>> unused; // last asked, path
    std::size_t bytes = 0;
    for (const auto& [path, e] : cache_) {
        if (e.texture.use_count() != 1) continue;
        unused.emplace_back(e.lastAsked, &path);
        bytes += std::size_t(e.texture->width()) * std::size_t(e.texture->height()) * 4;
    }
    if (bytes <= unusedBytes_) return;
    std::sort(unused.begin(), unused.end());
    for (const auto& [asked, path] : unused) {
        if (bytes <= unusedBytes_) break;
        auto it = cache_.find(*path);
        bytes -= std::size_t(it->second.texture->width()) * std::size_t(it->second.texture->height()) * 4;
        cache_.erase(it);
    }
}

void TextureCache::clear() {
    cache_.clear();
    warned_.clear();
}

} // namespace eng
