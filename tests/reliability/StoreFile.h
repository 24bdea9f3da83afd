#pragma once
// The save folder as another program finds it after a crash: the store file read with SQLite
// itself, on a copy (so that the reading, which replays the journal, leaves the game's files as
// the crash left them), and the damaged copies the game has set aside.
#include "engine/store.h"

#include <map>
#include <string>
#include <vector>

namespace rel {

struct StoreFileState {
    bool exists = false;
    std::string integrity; // what PRAGMA integrity_check says ("ok")
    std::string error;     // when the file could not be opened or read
    std::map<std::string, eng::StoreValue> values;

    int getInt(const std::string& key) const; // 0 when missing or not a number
    bool getBool(const std::string& key) const;
    std::string getString(const std::string& key) const;
    bool has(const std::string& key) const { return values.count(key) != 0; }
};

// Copies "tapstory.db" and its journals from `folder` to a scratch folder, runs the integrity
// check there and reads every row.
StoreFileState readStoreFile(const std::string& folder);

// The damaged store files set aside in `folder` ("tapstory.db.damaged-…"; their journals, kept
// beside them, not counted).
std::vector<std::string> damagedCopies(const std::string& folder);

// A whole file's bytes ("" when it cannot be read), and writing them back.
std::string readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::string& bytes);

} // namespace rel
