#pragma once
// Settings: "section.key" values from INI files. The shipped defaults (assets "settings.ini") are
// read first; the user's file (XDG config folder "settings.ini") overrides them; the command line
// overrides both. No key or address is written in code.
#include <map>
#include <string>

namespace eng {

class Files;

class Settings {
public:
    // Value of "section.key", or `fallback`.
    std::string get(const std::string& sectionKey, const std::string& fallback = {}) const;
    int getInt(const std::string& sectionKey, int fallback = 0) const;
    void set(const std::string& sectionKey, const std::string& value) { values_[sectionKey] = value; }
    // Merges an INI text (later values win). Returns false and logs the first line in error (a
    // syntax error, or a line longer than an INI line may be); every other line still counts.
    // Values are single lines; leading blanks are ignored.
    bool mergeIni(const std::string& text, const std::string& sourceName);
    // Merges a file if it exists; a missing file is no error.
    bool mergeFile(const std::string& path);
    // The usual layers: the shipped "settings.ini" read through `assets`, then
    // `userFolder`/settings.ini when it exists (the app then applies the command line with set()).
    void load(Files& assets, const std::string& userFolder);
    const std::map<std::string, std::string>& values() const { return values_; }

private:
    std::map<std::string, std::string> values_;
};

} // namespace eng
