#pragma once
// The store's file layer: SQLite's own file system, passed through a thin layer that tests can
// make fail (a full disk, an I/O error) or pause in the middle of a save.

namespace eng {

// Name of the layer to pass to sqlite3_open_v2 (registered on first use).
const char* storeVfsName();

} // namespace eng
