// The window's state file (see window_state.h).
#include "backends/sdl/window_state.h"

#include "engine/log.h"

#include <filesystem>
#include <fstream>

namespace eng::sdl {

namespace {

// Keeps one yes/no setting in a text file. Reading starts from the defaults and overrides them
// line by line; writing builds a complete file beside the old one and renames it into place.
std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

} // namespace

WindowState readWindowState(const std::string& path) {
    WindowState state;
    if (path.empty()) return state;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const auto eq = line.find('=');
        // Skips the comment line that writeWindowState puts first, which has no '='.
        if (eq == std::string::npos) continue;
        // A later line overrides an earlier one, and any value but exactly "yes" means false.
        if (trimmed(line.substr(0, eq)) == "fullscreen") state.fullscreen = trimmed(line.substr(eq + 1)) == "yes";
    }
    return state;
}

bool writeWindowState(const std::string& path, const WindowState& state) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path file(path);
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    const fs::path temporary = file.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << "; the window's state, kept between starts\nfullscreen = " << (state.fullscreen ? "yes" : "no") << "\n";
        // Also catches a failed open or a folder that could not be created, before the old file is
        // replaced.
        if (!out.flush()) {
            log::warn("cannot write the window's state to {}", temporary.string());
            return false;
        }
    }
    fs::rename(temporary, file, ec);
    if (ec) {
        log::warn("cannot write the window's state to {}: {}", path, ec.message());
        return false;
    }
    return true;
}

} // namespace eng::sdl
