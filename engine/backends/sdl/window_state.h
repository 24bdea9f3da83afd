#pragma once
// What the window remembers between starts: whether the player chose fullscreen. A small
// "key = value" file; a missing or unreadable one means the defaults.
#include <string>

namespace eng::sdl {

struct WindowState {
    bool fullscreen = false;
};

WindowState readWindowState(const std::string& path);
// Writes through a temporary file, so that a crash leaves the old state or the new one; false
// (and a warning) when it cannot.
bool writeWindowState(const std::string& path, const WindowState& state);

} // namespace eng::sdl
