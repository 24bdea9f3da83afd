// Files on disk: assets looked up in the search paths in order, and the writable folder.
#include "engine/files.h"

#include "engine/log.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <pwd.h>
#include <set>
#include <system_error>
#include <unistd.h>

namespace eng {
namespace fs = std::filesystem;
namespace {

// Asset names come from data files: they stay inside the asset root.
bool isSafeAssetPath(const std::string& p) {
    // A NUL would end the path early in the system's C calls, so the file opened would not be the
    // one checked.
    if (p.empty() || p.front() == '/' || p.find('\0') != std::string::npos) return false;
    size_t start = 0;
    while (start <= p.size()) {
        size_t end = p.find('/', start);
        if (end == std::string::npos) end = p.size();
        // Only a whole segment counts: "a/../b" is refused, while "a..b/c" passes.
        if (p.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

std::string homeFolder() {
    // HOME wins when set and not empty; otherwise the user's entry in the password database is
    // used. Empty means neither gave a folder.
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}

// "$<variable>/<app>" when the variable holds an absolute path (the XDG rule), else
// "~/<fallback>/<app>"; empty when there is no home either.
std::string xdgFolder(const char* variable, const char* fallback, const std::string& app) {
    const char* v = std::getenv(variable);
    if (v && v[0] == '/') return (fs::path(v) / app).string();
    std::string home = homeFolder();
    return home.empty() ? std::string() : (fs::path(home) / fallback / app).string();
}

// Assets are found by fullPath, which read and exists share, so they agree on which root wins.
// Only read logs failures; exists and fullPath answer silently.
class DiskFiles final : public Files {
public:
    DiskFiles(std::vector<std::string> searchPaths, std::string writable)
        : searchPaths_(std::move(searchPaths)), writable_(std::move(writable)) {}

    std::optional<std::vector<uint8_t>> read(const std::string& assetPath) override {
        // fullPath would refuse the same path, but with an empty answer that read would report as
        // a missing file.
        if (!isSafeAssetPath(assetPath)) {
            warnOnce(assetPath, "files: refused asset path \"{}\" (absolute or leaving the asset folder)");
            return std::nullopt;
        }
        std::string path = fullPath(assetPath);
        if (path.empty()) {
            warnOnce(assetPath, "files: missing asset \"{}\"");
            return std::nullopt;
        }
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes;
        if (in.is_open()) {
            // In one read of the file's size (letter by letter is ten times slower), then
            // whatever it has grown by since.
            in.seekg(0, std::ios::end);
            const std::streamoff size = in.tellg();
            in.seekg(0, std::ios::beg);
            // An empty file skips the block read and returns an empty vector, which is distinct
            // from nullopt. A failed tellg gives -1 and skips it too.
            if (size > 0) {
                bytes.resize(static_cast<size_t>(size));
                in.read(reinterpret_cast<char*>(bytes.data()), size);
                // Drops the zero bytes left at the end if the file shrank after it was measured.
                bytes.resize(static_cast<size_t>(in.gcount()));
            }
            // These iterators read the stream's buffer directly, so they work even after a short
            // read has set the end and fail flags.
            if (!in.bad()) bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        if (!in.is_open() || in.bad()) {
            warnOnce(assetPath, "files: cannot read asset \"{}\"");
            return std::nullopt;
        }
        return bytes;
    }

    bool exists(const std::string& assetPath) const override { return !fullPath(assetPath).empty(); }

    std::string fullPath(const std::string& assetPath) const override {
        if (!isSafeAssetPath(assetPath)) return {};
        std::error_code ec;
        for (const auto& root : searchPaths_) {
            fs::path p = fs::path(root) / assetPath;
            // The error-code form does not throw: a root that cannot be examined counts as having
            // no such file, and the next is tried. Folders are passed over as well.
            if (fs::is_regular_file(p, ec)) return p.string();
        }
        return {};
    }

    std::string writablePath() const override {
        if (!writableMade_ && !writable_.empty()) {
            // Set before the attempt, so a failure is logged once and not retried. The path is
            // returned either way, and callers must still handle a failed write.
            writableMade_ = true;
            std::error_code ec;
            fs::create_directories(writable_, ec);
            if (ec) log::error("files: cannot create the folder {} ({})", writable_, ec.message());
        }
        return writable_;
    }

private:
    void warnOnce(const std::string& assetPath, fmt::format_string<const std::string&> what) {
        // One set serves all the messages: after the first warning about a path, later failures of
        // any kind on that path are silent.
        if (warned_.insert(assetPath).second) log::warn(what, assetPath);
    }

    std::vector<std::string> searchPaths_;
    std::string writable_;
    // Mutable because writablePath is const yet creates the folder on first use.
    mutable bool writableMade_ = false;
    std::set<std::string> warned_;
};

} // namespace

std::optional<std::string> Files::readText(const std::string& assetPath) {
    // Bytes are taken as they are, with no newline or encoding conversion. An empty file gives an
    // empty string, a failed read nullopt.
    auto bytes = read(assetPath);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::unique_ptr<Files> makeDiskFiles(std::vector<std::string> searchPaths, std::string writable) {
    return std::make_unique<DiskFiles>(std::move(searchPaths), std::move(writable));
}

// With the variable set to "/data" and app "game" this is "/data/game"; unset, with home
// "/home/me", it is "/home/me/.local/share/game". Nothing is created here.
std::string defaultDataFolder(const std::string& app) { return xdgFolder("XDG_DATA_HOME", ".local/share", app); }
std::string defaultConfigFolder(const std::string& app) { return xdgFolder("XDG_CONFIG_HOME", ".config", app); }

} // namespace eng
