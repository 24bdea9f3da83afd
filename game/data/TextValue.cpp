/*
 * Reads text strictly by type: a reader takes the whole text or returns nothing, and widen passes
 * that nothing on or wraps the value for the store.
 */
#include "data/TextValue.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// from_chars accepts neither leading spaces nor a plus sign. "12x" stops before the end and
// "2147483648" reports a range error, so both give nothing.
std::optional<int32_t> parseInt(const std::string& text) {
    int32_t v = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return v;
}

// strtod skips leading spaces and takes exponents, so " 1e3" reads as 1000. "nan" and "1e999",
// which overflows to infinity, are refused by the finite check.
std::optional<double> parseDouble(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<bool> parseBool(const std::string& text) {
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
    return std::nullopt;
}

template <class T> std::optional<eng::StoreValue> widen(std::optional<T> v) {
    if (!v) return std::nullopt;
    return eng::StoreValue(*v);
}

} // namespace

std::optional<eng::StoreValue> parseTypedText(SavedType type, const std::string& text) {
    switch (type) {
    case SavedType::Int:
        return widen(parseInt(text));
    case SavedType::Double:
        return widen(parseDouble(text));
    case SavedType::Bool:
        return widen(parseBool(text));
    case SavedType::String:
        return eng::StoreValue(text);
    }
    // Reached only when the type holds none of the enumerators above.
    return std::nullopt;
}

const char* describeType(SavedType type) {
    switch (type) {
    case SavedType::Int:
        return "a whole number";
    case SavedType::Double:
        return "a number";
    case SavedType::Bool:
        return "true or false";
    case SavedType::String:
        return "a text";
    }
    return "a value";
}
