#pragma once
// What every fuzz target shares: the engine's log kept quiet (a reader that warns about each bad
// input would spend the run writing to the terminal; the warnings themselves are tested elsewhere).
#include "engine/log.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

inline void quietLog() {
    eng::log::setSink([](eng::log::Level, std::string_view) {});
}

inline std::string text(const uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

} // namespace fuzz
