#pragma once
// Files: the asset root with search paths, and the writable folder.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class Files {
public:
    virtual ~Files() = default;
    // The bytes of an asset by its path relative to the asset root (e.g. "Csv/enemy.csv"), looked
    // up in the search paths in order; nothing and one warning when it is missing.
    virtual std::optional<std::vector<uint8_t>> read(const std::string& assetPath) = 0;
    std::optional<std::string> readText(const std::string& assetPath);
    virtual bool exists(const std::string& assetPath) const = 0;
    // Full path of an asset on disk, or empty.
    virtual std::string fullPath(const std::string& assetPath) const = 0;
    // The folder where the game may write (created on demand).
    virtual std::string writablePath() const = 0;

    // Whether some assets are still on their way (a page fetches part of them after its first
    // frame). Files on disk have every asset from the start.
    virtual bool arriving() const { return false; }
    // Calls `then` once no asset is on its way any more: at once when none is.
    virtual void whenArrived(std::function<void()> then) { then(); }
};

// Files on disk: search paths in order; the writable folder as given (empty: none).
std::unique_ptr<Files> makeDiskFiles(std::vector<std::string> searchPaths, std::string writable);
// The XDG folders of the app named `app`: "$XDG_DATA_HOME/<app>", else "~/.local/share/<app>";
// "$XDG_CONFIG_HOME/<app>", else "~/.config/<app>".
std::string defaultDataFolder(const std::string& app);
std::string defaultConfigFolder(const std::string& app);

} // namespace eng
