// The SQLite store: one table (key, type, value) in the file the app names, WAL journal, synchronous=FULL
// (a commit is synced to the journal before it returns, so it survives a power loss). Values are
// read from the copy loaded at open; changed keys are written at once, or at the outermost group
// commit. Keys that could not be written stay dirty and go with the next save. A new file is made
// whole (journal mode and table) under a passing name and renamed into place, so that a process
// killed while making it leaves no save or a whole one; a file made on a full disk gets its table
// with the first save that finds room.
#include "services/store_cache.h"

#include "engine/log.h"

#include <sqlite3.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <set>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace eng {
namespace fs = std::filesystem;
namespace {

// The type column holds the index of the value's alternative in StoreValue.
enum TypeCode : int { kInt = 0, kDouble = 1, kBool = 2, kString = 3 };

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS store (key TEXT PRIMARY KEY, type INTEGER NOT NULL, value)";

class Statement {
public:
    Statement() = default;
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s_, nullptr); }
    ~Statement() { sqlite3_finalize(s_); }
    Statement(Statement&& o) noexcept : s_(std::exchange(o.s_, nullptr)) {}
    Statement& operator=(Statement&& o) noexcept {
        std::swap(s_, o.s_);
        return *this;
    }
    sqlite3_stmt* get() const { return s_; }
    explicit operator bool() const { return s_ != nullptr; }

private:
    sqlite3_stmt* s_ = nullptr;
};

class SqliteStore final : public CachedStore {
public:
    // `values` were loaded from the file; `unsaved` are to be written to it (recovered ones).
    SqliteStore(sqlite3* db, std::string path, Values values, bool unsaved = false)
        : CachedStore(std::move(values)), db_(db), path_(std::move(path)) {
        if (!prepare()) {
            // A new file on a full disk: the table is made with the first save that finds room.
            failing_ = true;
            log::error("store: could not make the table in {} ({}); the values are kept and saved once there "
                       "is room",
                       path_, sqlite3_errmsg(db_));
        }
        if (unsaved) {
            for (const auto& kv : this->values())
                dirty_.insert(kv.first);
            flush();
        }
    }

    ~SqliteStore() override {
        depth_ = 0;
        flush(); // a last try for what a full disk held back
        const bool neverMade = !upsert_;
        upsert_ = {};
        begin_ = {};
        commit_ = {};
        rollback_ = {};
        sqlite3_close_v2(db_);
        // A file that never got its table holds nothing: it goes, so that the next start does not
        // take an empty file for a damaged save.
        std::error_code ec;
        if (neverMade && fs::file_size(path_, ec) == 0 && !ec) fs::remove(path_, ec);
    }

    void beginGroup() override { ++depth_; }
    void commitGroup() override {
        if (depth_ == 0) {
            log::warn("store: a group was committed that was never begun");
            return;
        }
        if (--depth_ == 0) flush();
    }
    uint64_t writeCount() const override { return writes_; }
    std::string location() const override { return path_; }

protected:
    void changed(const std::string& key) override {
        dirty_.insert(key);
        if (depth_ == 0) flush();
    }
    void unchanged() override {
        if (!dirty_.empty() && depth_ == 0) flush();
    }

private:
    // The journal, the table and the statements; false (nothing prepared) while the file cannot
    // take them.
    bool prepare() {
        if (upsert_) return true;
        char* answer = nullptr;
        auto exec = [&](const char* sql) {
            sqlite3_free(answer);
            answer = nullptr;
            return sqlite3_exec(db_, sql, nullptr, nullptr, &answer) == SQLITE_OK;
        };
        bool ok = exec("PRAGMA journal_mode = WAL") && exec("PRAGMA synchronous = FULL") &&
                  exec(kCreateTable);
        sqlite3_free(answer);
        if (!ok) return false;
        upsert_ = Statement(db_, "INSERT INTO store(key, type, value) VALUES(?1, ?2, ?3) "
                                 "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
        begin_ = Statement(db_, "BEGIN IMMEDIATE");
        commit_ = Statement(db_, "COMMIT");
        rollback_ = Statement(db_, "ROLLBACK");
        if (upsert_ && begin_ && commit_ && rollback_) return true;
        upsert_ = {};
        return false;
    }

    bool run(const Statement& st) {
        ++writes_;
        int rc = sqlite3_step(st.get());
        sqlite3_reset(st.get());
        return rc == SQLITE_DONE;
    }

    bool write(const std::string& key) {
        sqlite3_stmt* st = upsert_.get();
        const StoreValue& v = values().at(key);
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(st, 2, static_cast<int>(v.index()));
        if (auto i = std::get_if<int32_t>(&v)) sqlite3_bind_int(st, 3, *i);
        else if (auto d = std::get_if<double>(&v)) sqlite3_bind_double(st, 3, *d);
        else if (auto b = std::get_if<bool>(&v)) sqlite3_bind_int(st, 3, *b ? 1 : 0);
        else {
            const auto& s = std::get<std::string>(v);
            sqlite3_bind_text(st, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
        bool ok = run(upsert_);
        sqlite3_clear_bindings(st);
        return ok;
    }

    // Writes every dirty key: one statement for one key, else one transaction.
    void flush() {
        if (dirty_.empty()) return;
        bool ok;
        std::string error;
        if (!prepare()) {
            ok = false;
        } else if (dirty_.size() == 1) {
            ok = write(*dirty_.begin());
        } else {
            ok = run(begin_);
            for (auto it = dirty_.begin(); ok && it != dirty_.end(); ++it) ok = write(*it);
            ok = ok && run(commit_);
        }
        if (!ok) {
            error = sqlite3_errmsg(db_);
            if (!sqlite3_get_autocommit(db_) && rollback_) run(rollback_);
        }
        if (ok) {
            dirty_.clear();
            if (failing_) log::info("store: saving to {} works again", path_);
            failing_ = false;
        } else if (!failing_) {
            failing_ = true;
            log::error("store: could not save to {} ({}); the values are kept and saved with the next write",
                       path_, error);
        }
    }

    sqlite3* db_;
    std::string path_;
    Statement upsert_, begin_, commit_, rollback_;
    std::set<std::string> dirty_;
    int depth_ = 0;
    uint64_t writes_ = 0;
    bool failing_ = false;
};

// What opening the file gave.
enum class Opened { Ok, Damaged, Unusable };

struct Attempt {
    Opened result = Opened::Unusable;
    sqlite3* db = nullptr;
    std::string reason;
    int code = SQLITE_OK; // SQLite's result code of the failure
    CachedStore::Values values;
};

Opened classify(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_ERROR ? Opened::Damaged
                                                                                           : Opened::Unusable;
}

bool execute(sqlite3* db, const char* sql, Attempt& a) {
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    a.result = classify(rc);
    a.code = rc;
    a.reason = sqlite3_errmsg(db);
    return false;
}

// Reads one column as the type it was written with.
bool readValue(sqlite3_stmt* st, int type, StoreValue& out) {
    switch (type) {
    case kInt: {
        sqlite3_int64 i = sqlite3_column_int64(st, 2);
        if (i < std::numeric_limits<int32_t>::min()) i = std::numeric_limits<int32_t>::min();
        if (i > std::numeric_limits<int32_t>::max()) i = std::numeric_limits<int32_t>::max();
        out.emplace<kInt>(static_cast<int32_t>(i));
        return true;
    }
    case kDouble: // SQLite keeps NaN as NULL
        out.emplace<kDouble>(sqlite3_column_type(st, 2) == SQLITE_NULL ? std::nan("") : sqlite3_column_double(st, 2));
        return true;
    case kBool: out.emplace<kBool>(sqlite3_column_int64(st, 2) != 0); return true;
    case kString: {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        out.emplace<kString>(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(st, 2)));
        return true;
    }
    default: return false;
    }
}

bool loadValues(sqlite3* db, Attempt& a) {
    Statement select(db, "SELECT key, type, value FROM store");
    if (!select) {
        a.result = classify(sqlite3_errcode(db));
        a.code = sqlite3_errcode(db);
        a.reason = sqlite3_errmsg(db);
        return false;
    }
    int skipped = 0, rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        auto key = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
        std::string k(key ? key : "", static_cast<size_t>(sqlite3_column_bytes(select.get(), 0)));
        StoreValue v;
        if (readValue(select.get(), sqlite3_column_int(select.get(), 1), v)) a.values.emplace(std::move(k), std::move(v));
        else ++skipped;
    }
    if (rc != SQLITE_DONE) {
        a.result = classify(rc);
        a.code = rc;
        a.reason = sqlite3_errmsg(db);
        return false;
    }
    if (skipped) log::warn("store: skipped {} values of an unknown type", skipped);
    return true;
}

// Runs a pragma that answers with one row of text.
bool pragmaText(sqlite3* db, const char* sql, std::string& answer, Attempt& a) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        answer = text ? text : "";
        rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    if (rc == SQLITE_OK) return true;
    a.result = classify(rc);
    a.code = rc;
    a.reason = sqlite3_errmsg(db);
    return false;
}

bool hasTables(sqlite3* db, bool& any, Attempt& a) {
    std::string count;
    if (!pragmaText(db, "SELECT count(*) FROM sqlite_master", count, a)) return false;
    any = count != "0";
    return true;
}

// Opens the file and loads what it holds, writing nothing (the table is made by the store).
// `ownIndex`: the journal's index is kept in this process's memory (exclusive locking) instead of
// the shared "-shm" file, which a full disk may have no room for. `existed`: the file was there
// before, so a file with nothing in it is a damaged save, not a new one.
Attempt tryOpen(const std::string& path, bool existed, bool ownIndex = false) {
    Attempt a;
    int rc = sqlite3_open_v2(path.c_str(), &a.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        a.code = rc;
        a.reason = a.db ? sqlite3_errmsg(a.db) : sqlite3_errstr(rc);
        return a;
    }
    sqlite3_busy_timeout(a.db, 2000);
    if (ownIndex && !execute(a.db, "PRAGMA locking_mode = EXCLUSIVE", a)) return a;
    // A damaged file is left exactly as it was found: checked before anything is written.
    sqlite3_db_config(a.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    std::string answer;
    if (!pragmaText(a.db, "PRAGMA quick_check", answer, a)) return a;
    if (answer != "ok") {
        a.result = Opened::Damaged;
        a.reason = "integrity check: " + answer;
        return a;
    }
    bool any = false;
    if (!hasTables(a.db, any, a)) return a;
    if (existed && !any) {
        a.result = Opened::Damaged;
        a.reason = "the file holds no saved game (it is empty)";
        return a;
    }
    if (any && !loadValues(a.db, a)) return a;
    sqlite3_db_config(a.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    a.result = Opened::Ok;
    return a;
}

// Every row of a damaged file that still reads, by a plain walk of the table (no index).
CachedStore::Values readableRows(sqlite3* db) {
    CachedStore::Values out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM store NOT INDEXED", -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return out;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        if (sqlite3_column_type(st, 0) != SQLITE_TEXT || sqlite3_column_type(st, 1) != SQLITE_INTEGER) continue;
        auto key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        std::string k(key ? key : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        StoreValue v;
        if (readValue(st, sqlite3_column_int(st, 1), v)) out.emplace(std::move(k), std::move(v));
    }
    sqlite3_finalize(st);
    return out;
}

// A save that cannot be written, read without writing anything: in place, else (a journal
// whose index cannot be made in a read-only folder) as an unchanging file.
Attempt readOnly(const std::string& path) {
    Attempt a;
    for (const char* mode : {"ro", "ro&immutable=1"}) {
        sqlite3_close_v2(a.db);
        a = Attempt{};
        const std::string uri = "file:" + path + "?mode=" + mode;
        int rc = sqlite3_open_v2(uri.c_str(), &a.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc != SQLITE_OK) {
            a.code = rc;
            a.reason = a.db ? sqlite3_errmsg(a.db) : sqlite3_errstr(rc);
            continue;
        }
        std::string answer;
        if (!pragmaText(a.db, "PRAGMA quick_check", answer, a)) continue;
        if (answer != "ok") {
            a.result = Opened::Damaged;
            a.reason = "integrity check: " + answer;
            return a;
        }
        bool any = false;
        if (!hasTables(a.db, any, a)) continue;
        if (any && !loadValues(a.db, a)) continue;
        a.result = Opened::Ok;
        return a;
    }
    return a;
}

std::string freeName(const std::string& base) {
    std::string name = base;
    std::error_code ec;
    for (int n = 2; fs::exists(name, ec) || fs::exists(name + "-wal", ec); ++n) name = base + "." + std::to_string(n);
    return name;
}

// Moves the file and its journal aside; returns the new name, or empty when it could not be moved.
std::string setAside(const std::string& path) {
    std::string target = freeName(path + ".damaged-" + std::to_string(static_cast<long long>(std::time(nullptr))));
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) return {};
    for (const char* suffix : {"-wal", "-shm"}) {
        if (fs::exists(path + suffix, ec)) fs::rename(path + suffix, target + suffix, ec);
    }
    return target;
}

std::unique_ptr<Store> inMemory(const std::string& why) {
    log::error("store: {}; the game's data is kept in memory for this session only", why);
    auto store = makeMemoryStore(CachedStore::Values{});
    store->setOpening({StoreOpening::Outcome::MemoryOnly, why, {}, 0});
    return store;
}

// Why a save that reads cannot be written, in the system's words.
std::string whyNotWritable(const std::string& folder, const std::string& path, const std::string& sqlite) {
    if (access(folder.c_str(), W_OK) != 0) return "the folder " + folder + " cannot be written (" + std::strerror(errno) + ")";
    if (access(path.c_str(), W_OK) != 0) return "the file " + path + " cannot be written (" + std::strerror(errno) + ")";
    return sqlite;
}

// The passing name a new save is made under before it is moved into place.
std::string makingName(const std::string& path) { return path + ".new"; }

void removeWithJournals(const std::string& path) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(path + suffix, ec);
}

bool syncPath(const std::string& path, int flags) {
    int fd = open(path.c_str(), flags);
    if (fd < 0) return false;
    bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

// Makes a new save whole (journal mode and table, the journal folded in) under a passing name,
// then renames it into place; false, with nothing left behind, when it cannot (a full disk).
bool createWhole(const std::string& folder, const std::string& path) {
    const std::string making = makingName(path);
    removeWithJournals(making);
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(making.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    for (const char* sql : {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = FULL", kCreateTable})
        ok = ok && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    // Closing the last connection checkpoints the journal into the file and removes it.
    ok = sqlite3_close(db) == SQLITE_OK && ok;
    std::error_code ec;
    ok = ok && !fs::exists(making + "-wal", ec) && syncPath(making, O_RDONLY);
    if (ok) {
        fs::rename(making, path, ec);
        ok = !ec;
    }
    if (ok) syncPath(folder, O_RDONLY | O_DIRECTORY);
    else removeWithJournals(making);
    return ok;
}

} // namespace

std::unique_ptr<Store> openStore(const std::string& folder, const std::string& fileName) {
    if (folder.empty()) return inMemory("no save folder was given");
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return inMemory("cannot create the folder " + folder + " (" + ec.message() + ")");
    const std::string path = (fs::path(folder) / fileName).string();
    // What a process killed while making a new save left under the passing name was never a save.
    removeWithJournals(makingName(path));
    const bool existed = fs::is_regular_file(path, ec) || createWhole(folder, path);

    Attempt a = tryOpen(path, existed);
    const int primary = a.code & 0xff;
    if (a.result == Opened::Unusable && (primary == SQLITE_FULL || primary == SQLITE_IOERR)) {
        // Most likely a full disk: the saved game still loads, and is saved again once there is
        // room, when the journal's index lives in memory.
        sqlite3_close_v2(a.db);
        const std::string first = a.reason;
        a = tryOpen(path, existed, true);
        if (a.result == Opened::Ok)
            log::warn("store: {} opened for this process alone ({}); it is saved as soon as the disk has room",
                      path, first);
    }
    // A save that reads but cannot be written (a read-only folder or file, a file system mounted
    // read-only): loaded as it is and played on in memory, the file left untouched.
    const bool cannotWrite = a.result == Opened::Ok && sqlite3_db_readonly(a.db, "main") == 1;
    if (existed && (cannotWrite || a.result == Opened::Unusable)) {
        const std::string why = whyNotWritable(folder, path, a.reason.empty() ? "the file is read-only" : a.reason);
        sqlite3_close_v2(a.db);
        a = readOnly(path);
        if (a.result == Opened::Ok) {
            sqlite3_close_v2(a.db);
            log::error("store: {}; the saved game is loaded and played on in memory: progress is not saved this "
                       "session",
                       why);
            auto store = makeMemoryStore(std::move(a.values));
            store->setOpening({StoreOpening::Outcome::ReadOnly, why, {}, 0});
            return store;
        }
        if (a.result != Opened::Damaged) {
            sqlite3_close_v2(a.db);
            return inMemory("cannot use " + path + " (" + why + "; " + a.reason + ")");
        }
    }
    CachedStore::Values recovered;
    StoreOpening opening;
    if (a.result == Opened::Damaged) {
        recovered = readableRows(a.db);
        sqlite3_close_v2(a.db);
        a.db = nullptr;
        std::string kept = setAside(path);
        if (kept.empty()) return inMemory(path + " is damaged (" + a.reason + ") and cannot be moved aside");
        const std::string damage = a.reason;
        a = tryOpen(path, false);
        if (a.result == Opened::Ok && !recovered.empty())
            log::error("store: {} was damaged ({}); it is kept as {}, and the {} values that still read are in a "
                       "fresh store",
                       path, damage, kept, recovered.size());
        else if (a.result == Opened::Ok)
            log::error("store: {} was damaged ({}); it is kept as {} and a fresh store is used", path, damage, kept);
        else
            log::error("store: {} was damaged ({}); it is kept as {}", path, damage, kept);
        opening = {StoreOpening::Outcome::Damaged, damage, kept, static_cast<int>(recovered.size())};
        a.values = std::move(recovered);
    }
    if (a.result != Opened::Ok) {
        sqlite3_close_v2(a.db);
        return inMemory("cannot use " + path + " (" + a.reason + ")");
    }
    const bool unsaved = opening.outcome == StoreOpening::Outcome::Damaged && !a.values.empty();
    auto store = std::make_unique<SqliteStore>(a.db, path, std::move(a.values), unsaved);
    store->setOpening(std::move(opening));
    return store;
}

} // namespace eng
