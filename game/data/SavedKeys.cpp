/*
 * Finds a key's type by comparing it with the catalogue first and the two indexed prefixes after,
 * so a new plain key needs only a catalogue entry.
 */
#include "data/SavedKeys.h"

#include <algorithm>

namespace {

// The bare prefix does not count: "SAVED_KEY_TUTORIAL3" and "SAVED_KEY_TUTORIAL-3" match,
// "SAVED_KEY_TUTORIAL-" does not.
bool isIndexed(std::string_view key, std::string_view prefix) {
    if (key.size() <= prefix.size() || key.substr(0, prefix.size()) != prefix) return false;
    auto digits = key.substr(prefix.size()); // as "%d" writes it: an optional minus, then digits
    if (digits.front() == '-') digits.remove_prefix(1);
    return !digits.empty() &&
           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::optional<SavedType> savedKeyType(std::string_view key) {
    for (const auto& info : SAVED_KEY_CATALOGUE)
        if (key == info.key) return info.type;
    if (isIndexed(key, SAVED_KEY_TUTORIAL) || isIndexed(key, SAVED_KEY_COMMENTS)) return SavedType::Bool;
    return std::nullopt;
}
