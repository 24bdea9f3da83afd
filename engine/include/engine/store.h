#pragma once
// The persistent key-value store: typed values by key, read through an in-memory copy.
// A missing key reads as zero, false or empty. Every write is committed before it returns; a
// write of an unchanged value costs no I/O; a Group commits many writes as one transaction.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>

namespace eng {

using StoreValue = std::variant<int32_t, double, bool, std::string>;

// What opening the store found, for the player to be told once at launch.
struct StoreOpening {
    enum class Outcome {
        Normal,     // the save opened as it is (or was made new)
        ReadOnly,   // the save loaded, but cannot be written: progress lives in memory only
        Damaged,    // the save was damaged and set aside; what still read is in a new one
        MemoryOnly, // no save could be opened or made: a fresh game in memory only
    };
    Outcome outcome = Outcome::Normal;
    std::string reason;  // why, for the log and the curious (SQLite's or the system's words)
    std::string keptAs;  // Damaged: the damaged file's new name
    int recovered = 0;   // Damaged: values read back from it into the new save
};

class Store {
public:
    virtual ~Store() = default;
    virtual int32_t getInt(const std::string& key) const = 0;
    virtual double getDouble(const std::string& key) const = 0;
    virtual bool getBool(const std::string& key) const = 0;
    virtual std::string getString(const std::string& key) const = 0;
    virtual bool has(const std::string& key) const = 0;
    virtual void setInt(const std::string& key, int32_t v) = 0;
    virtual void setDouble(const std::string& key, double v) = 0;
    virtual void setBool(const std::string& key, bool v) = 0;
    virtual void setString(const std::string& key, const std::string& v) = 0;
    // Every stored key and its value (for dumps and tools).
    virtual std::map<std::string, StoreValue> all() const = 0;
    // Groups: writes between begin and commit reach the database as one transaction.
    // Groups nest; the outermost commit writes.
    virtual void beginGroup() = 0;
    virtual void commitGroup() = 0;
    // Statements executed against the database so far (tests and benchmarks count I/O with it);
    // always 0 for a memory store.
    virtual uint64_t writeCount() const = 0;
    // Where the values live ("memory" or the database file path).
    virtual std::string location() const = 0;
    // What opening found (a store made in code: Normal).
    virtual StoreOpening opening() const { return {}; }
};

// RAII group: `{ StoreGroup g(store); store.setInt(...); ... }` commits at scope end.
class StoreGroup {
public:
    explicit StoreGroup(Store& s) : s_(s) { s_.beginGroup(); }
    ~StoreGroup() { s_.commitGroup(); }
    StoreGroup(const StoreGroup&) = delete;
    StoreGroup& operator=(const StoreGroup&) = delete;

private:
    Store& s_;
};

// A store that keeps its values in memory only.
std::unique_ptr<Store> makeMemoryStore();
// The SQLite store in the file `fileName` of `folder` (WAL journal). A damaged file is moved
// aside (kept as "<fileName>.damaged-<unix time>") and every value that still reads is copied
// into a new store; a save that cannot be written is loaded into a memory store; a folder where
// no save can be opened or made gives an empty memory store. Each is said once in the log and in
// `opening()`.
inline constexpr const char* kDefaultStoreFile = "store.db";
std::unique_ptr<Store> openStore(const std::string& folder, const std::string& fileName = kDefaultStoreFile);

} // namespace eng
