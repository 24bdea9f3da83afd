// The headless engine: null platform, virtual clock, seeded random source, disk assets, a memory
// or SQLite store and recording audio, host, ads and addresses.
#include "engine/headless.h"

#include "engine/files.h"
#include "engine/recording.h"
#include "engine/settings.h"
#include "engine/store.h"

#include <filesystem>
#include <unistd.h>

namespace eng {

std::unique_ptr<Engine> makeHeadlessEngine(const HeadlessOptions& o) {
    auto e = std::make_unique<Engine>(std::make_unique<NullPlatform>());
    e->setClock(std::make_unique<VirtualClock>(o.clock));
    e->random().reseed(o.seed);

    std::vector<std::string> search;
    if (!o.assets.empty()) search.push_back(o.assets);
    // Never the player's own folders: the save folder when given, else a scratch folder.
    std::string writable = o.saveDir;
    if (writable.empty()) {
        std::error_code ec;
        const auto tmp = std::filesystem::temp_directory_path(ec);
        writable =
            ((ec ? std::filesystem::path("/tmp") : tmp) / (o.name + "-headless-" + std::to_string(getpid())))
                .string();
    }
    e->setFiles(makeDiskFiles(std::move(search), writable));

    auto settings = std::make_unique<Settings>();
    if (!o.assets.empty() && e->files().exists("settings.ini")) settings->load(e->files(), std::string());
    e->setSettings(std::move(settings));

    e->setStore(o.saveDir.empty() ? makeMemoryStore() : openStore(o.saveDir, o.storeFile));
    e->setAudio(std::make_unique<RecordingAudio>());
    e->setHost(std::make_unique<RecordingHost>());
    e->setAds(std::make_unique<RecordingAds>());
    e->setUrls(std::make_unique<RecordingUrls>());
    return e;
}

} // namespace eng
