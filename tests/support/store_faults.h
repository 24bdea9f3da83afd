#pragma once
// Test hooks at the store's file layer, below SQLite. A test program linked with the store_faults
// library opens every SQLite store through the layer, so that its tests can fill the disk or stop
// a process in the middle of a save. The shipped game has no such layer.
#include <functional>

namespace eng {

enum class StoreFault { DiskFull, IoError };
// The next `count` file writes fail (0 ends the failures).
void failStoreWrites(int count, StoreFault kind = StoreFault::DiskFull);
// Called before every file write of the store (an empty function removes the hook).
void setStoreWriteHook(std::function<void()> hook);

} // namespace eng
