#pragma once
// The game's own names where the engine asks for one: its folders and its store's file.
namespace appnames {
inline constexpr const char* kFolder = "tapstory";   // the XDG data and config folders, scratch folders
inline constexpr const char* kStoreFile = "tapstory.db";
} // namespace appnames
