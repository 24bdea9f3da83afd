// Leveled log lines: "[info] text" to standard error, or to a sink that tests install.
#include "engine/log.h"

#include <atomic>
#include <cstdio>

namespace eng::log {

namespace {

std::atomic<Level> g_level{Level::Info};
std::atomic<Sink> g_sink{nullptr};

const char* name(Level l) {
    switch (l) {
    case Level::Debug:
        return "debug";
    case Level::Info:
        return "info";
    case Level::Warn:
        return "warn";
    case Level::Error:
        return "error";
    }
    return "info";
}

} // namespace

void setLevel(Level min) {
    g_level = min;
}

Level level() {
    return g_level;
}

void write(Level l, std::string_view text) {
    if (l < g_level.load()) return;
    if (Sink s = g_sink.load()) {
        s(l, text);
        return;
    }
    std::fprintf(stderr, "[%s] %.*s\n", name(l), static_cast<int>(text.size()), text.data());
}

void setSink(Sink sink) {
    g_sink = sink;
}

} // namespace eng::log
