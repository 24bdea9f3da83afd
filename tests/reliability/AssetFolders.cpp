/*
 * Fills a test's folder with symbolic links to the shipped assets, leaving out the top-level names
 * that the test will supply itself.
 */
#include "AssetFolders.h"

#include <algorithm>
#include <filesystem>

namespace rel {
namespace fs = std::filesystem;

// `root` must exist and hold none of the linked names yet, or create_symlink throws.
void linkShippedAssets(const std::string& root, const std::vector<std::string>& except) {
    for (const auto& e : fs::directory_iterator(TAPSTORY_ASSETS)) {
        const std::string name = e.path().filename().string();
        if (std::find(except.begin(), except.end(), name) == except.end())
            fs::create_symlink(e.path(), fs::path(root) / name);
    }
}

} // namespace rel
