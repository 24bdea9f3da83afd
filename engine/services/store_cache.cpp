#include "services/store_cache.h"

#include <cmath>
#include <limits>

namespace eng {
namespace {

// A key read as another numeric type converts (a double is clamped into the int range); a string
// read as a number, or a number read as a string, reads as missing.
double asNumber(const StoreValue& v) {
    if (auto i = std::get_if<int32_t>(&v)) return *i;
    if (auto d = std::get_if<double>(&v)) return *d;
    if (auto b = std::get_if<bool>(&v)) return *b ? 1 : 0;
    return 0;
}

int32_t clampToInt(double d) {
    if (std::isnan(d)) return 0;
    if (d <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (d >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(d);
}

} // namespace

int32_t CachedStore::getInt(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    if (auto i = std::get_if<int32_t>(&it->second)) return *i;
    return clampToInt(asNumber(it->second));
}

double CachedStore::getDouble(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0.0 : asNumber(it->second);
}

bool CachedStore::getBool(const std::string& key) const {
    auto it = values_.find(key);
    return it != values_.end() && asNumber(it->second) != 0;
}

std::string CachedStore::getString(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return {};
    auto s = std::get_if<std::string>(&it->second);
    return s ? *s : std::string();
}

} // namespace eng
