#pragma once
// The content lint: checks the shipped data tables against their layouts, and that every asset
// the game can ask for (the files of the asset catalogue, core/Assets.h, and the pictures the
// tables name) exists and decodes. `tapstory --lint` runs it; CI runs it on the shipped assets.
#include "core/Assets.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

struct LintFinding {
    std::string file;     // the file as found under the asset folder given to the lint
    int line = 1;
    bool error = true;    // false: a warning, which does not fail the lint
    std::string message;
};

// What only a backend can read, given by the app of the platform the lint runs on. An unset
// reader leaves its check out, with one warning.
struct LintReaders {
    // Empty when the picture file's bytes decode to pixels; else why not ("does not decode").
    std::function<std::string(const std::string& file, const std::vector<uint8_t>& bytes)> decodePicture;
    // True when some picture could be checked by its header only.
    std::function<bool()> checkedHeadersOnly;
    // The family of the face the font file opens as; empty when it does not open as a font.
    std::function<std::string(const std::string& file)> fontFamily;
    // What decoding each picture file said, by the file's identity (real path, size, time). A
    // caller that lints the same files again (the tests' copies link the shipped pictures) keeps
    // one for every run, so that each picture is read and decoded once; null: none kept.
    std::map<std::string, std::string>* remembered = nullptr;
};

// Every finding for the asset folder, tables first, then the assets in the order they are asked
// for: the pictures of the tables, then the files of `catalogue`.
std::vector<LintFinding> lintAssets(const std::string& assetsDir, const LintReaders& readers,
                                    const std::vector<assets::Asset>& catalogue = assets::catalogue());

// Prints each finding as "file:line: error: message" (or "warning:"), then a summary line.
// Returns 1 when there is an error, else 0.
int runLint(const std::string& assetsDir, const LintReaders& readers, std::ostream& out,
            const std::vector<assets::Asset>& catalogue = assets::catalogue());
