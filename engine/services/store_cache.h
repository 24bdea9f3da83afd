#pragma once
// The in-memory copy every store reads through. Subclasses persist what changes.
#include "engine/store.h"

#include <cstring>
#include <map>
#include <string>
#include <type_traits>

namespace eng {

class CachedStore : public Store {
public:
    using Values = std::map<std::string, StoreValue>;

    explicit CachedStore(Values values = {}) : values_(std::move(values)) {}

    int32_t getInt(const std::string& key) const override;
    double getDouble(const std::string& key) const override;
    bool getBool(const std::string& key) const override;
    std::string getString(const std::string& key) const override;
    bool has(const std::string& key) const override { return values_.count(key) != 0; }

    void setInt(const std::string& key, int32_t v) override { assign(key, v); }
    void setDouble(const std::string& key, double v) override { assign(key, v); }
    void setBool(const std::string& key, bool v) override { assign(key, v); }
    void setString(const std::string& key, const std::string& v) override { assign(key, v); }

    std::map<std::string, StoreValue> all() const override { return values_; }
    StoreOpening opening() const override { return opening_; }
    void setOpening(StoreOpening o) { opening_ = std::move(o); }

protected:
    // A key's value differs from what was there (or the key is new).
    virtual void changed(const std::string& key) = 0;
    // A write that left the value as it was.
    virtual void unchanged() {}
    const Values& values() const { return values_; }

private:
    // Doubles compare by their bits, so that writing NaN again (or 0.0 over -0.0) is decided
    // the same way every time.
    template <class T> static bool same(const StoreValue& stored, const T& v) {
        const T* old = std::get_if<T>(&stored);
        if (!old) return false;
        if constexpr (std::is_same_v<T, double>) return std::memcmp(old, &v, sizeof v) == 0;
        else return *old == v;
    }

    template <class T> void assign(const std::string& key, const T& v) {
        auto it = values_.find(key);
        if (it != values_.end() && same(it->second, v)) {
            unchanged();
            return;
        }
        if (it == values_.end()) values_.emplace(key, v);
        else it->second = v;
        changed(key);
    }

    Values values_;
    StoreOpening opening_;
};

// A memory store that starts with `values` (a save loaded but not writable).
std::unique_ptr<CachedStore> makeMemoryStore(CachedStore::Values values);

} // namespace eng
