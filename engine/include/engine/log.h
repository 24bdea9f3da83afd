#pragma once
// Leveled log lines to standard error. Outside text is always an argument, never the format.
#include <fmt/format.h>
#include <string_view>

namespace eng::log {

enum class Level { Debug, Info, Warn, Error };

void setLevel(Level min);
Level level();
// Writes one line "[level] text". Tests may capture lines through setSink.
void write(Level l, std::string_view text);
using Sink = void (*)(Level, std::string_view);
void setSink(Sink sink); // nullptr restores standard error

template <class... A> void debug(fmt::format_string<A...> f, A&&... a) {
    if (level() <= Level::Debug) write(Level::Debug, fmt::format(f, std::forward<A>(a)...));
}
template <class... A> void info(fmt::format_string<A...> f, A&&... a) {
    if (level() <= Level::Info) write(Level::Info, fmt::format(f, std::forward<A>(a)...));
}
template <class... A> void warn(fmt::format_string<A...> f, A&&... a) {
    write(Level::Warn, fmt::format(f, std::forward<A>(a)...));
}
template <class... A> void error(fmt::format_string<A...> f, A&&... a) {
    write(Level::Error, fmt::format(f, std::forward<A>(a)...));
}

} // namespace eng::log
