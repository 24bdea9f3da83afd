/*
 * Turns the SQLite store in a save folder into a plain map of typed values that a test can query.
 * readStoreFile works in stages on a scratch copy: open, integrity check, a look for the table,
 * then the rows, with SQLite's failures noted in the state's error text. The getters read that map
 * leniently and give a default for a missing key or an unsuitable type. The remaining functions
 * work on the folder's files directly, without SQLite.
 */
#include "StoreFile.h"

#include "../engine_services/test_support.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sqlite3.h>

namespace rel {
namespace fs = std::filesystem;

// A bool counts as 1 or 0 and a double loses its fraction, so 2.9 gives 2. Text gives 0 even when
// it holds digits.
int StoreFileState::getInt(const std::string& key) const {
    auto it = values.find(key);
    if (it == values.end()) return 0;
    if (auto i = std::get_if<int32_t>(&it->second)) return *i;
    if (auto d = std::get_if<double>(&it->second)) return static_cast<int>(*d);
    if (auto b = std::get_if<bool>(&it->second)) return *b ? 1 : 0;
    return 0;
}

// Goes through getInt, so 0.5 is cut to 0 and reads as false, as does any text.
bool StoreFileState::getBool(const std::string& key) const {
    return getInt(key) != 0;
}

std::string StoreFileState::getString(const std::string& key) const {
    auto it = values.find(key);
    if (it == values.end()) return {};
    if (auto s = std::get_if<std::string>(&it->second)) return *s;
    return {};
}

StoreFileState readStoreFile(const std::string& folder) {
    StoreFileState state;
    const fs::path db = fs::path(folder) / "tapstory.db";
    std::error_code ec;
    if (!fs::exists(db, ec)) return state;
    state.exists = true;

    svc_test::TempDir copy;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const fs::path from = db.string() + suffix;
        if (fs::exists(from, ec)) fs::copy_file(from, copy / ("tapstory.db" + std::string(suffix)), ec);
    }
    sqlite3* handle = nullptr;
    // Without SQLITE_OPEN_CREATE, a copy that failed to arrive is an open error rather than a new
    // empty database.
    if (sqlite3_open_v2((copy / "tapstory.db").c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it carries the message;
        // closing a null one does nothing.
        state.error = handle ? sqlite3_errmsg(handle) : "cannot open";
        sqlite3_close(handle);
        return state;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(handle, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK) {
        // A sound file yields the single row "ok"; a damaged one can yield several rows, joined
        // here by line breaks.
        while (sqlite3_step(st) == SQLITE_ROW) {
            if (!state.integrity.empty()) state.integrity += "\n";
            state.integrity += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        }
    } else {
        state.error = sqlite3_errmsg(handle);
    }
    sqlite3_finalize(st);
    // A file killed before its first commit holds no table yet: nothing was saved, nothing lost.
    bool hasTable = false;
    if (sqlite3_prepare_v2(handle, "SELECT 1 FROM sqlite_master WHERE name = 'store'", -1, &st, nullptr) ==
        SQLITE_OK)
        hasTable = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    // With no table the next prepare is skipped, and the last finalize would otherwise get the
    // statement finalized just above a second time.
    st = nullptr;
    if (hasTable &&
        sqlite3_prepare_v2(handle, "SELECT key, type, value FROM store", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            switch (sqlite3_column_int(st, 1)) { // the store's own type codes
            case 0:
                state.values[key] = static_cast<int32_t>(sqlite3_column_int(st, 2));
                break;
            case 1:
                state.values[key] = sqlite3_column_double(st, 2);
                break;
            case 2:
                state.values[key] = sqlite3_column_int(st, 2) != 0;
                break;
            case 3: {
                auto text = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
                // The length comes from SQLite, so text with a zero byte inside is kept whole; a
                // NULL column gives a null pointer and length 0.
                state.values[key] =
                    std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 2)));
                break;
            }
            default:
                break;
            }
        }
    } else if (hasTable && state.error.empty()) {
        state.error = sqlite3_errmsg(handle);
    }
    sqlite3_finalize(st);
    sqlite3_close(handle);
    return state;
}

std::vector<std::string> damagedCopies(const std::string& folder) {
    std::vector<std::string> found;
    std::error_code ec;
    // With the error code, a missing folder gives an empty list instead of an exception.
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        const bool journal = name.ends_with("-wal") || name.ends_with("-shm"); // kept with their file
        if (name.rfind("tapstory.db.damaged-", 0) == 0 && !journal) found.push_back(e.path().string());
    }
    return found;
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace rel
