#pragma once
// The content lint: checks the shipped data tables against their layouts, and that every asset
// the game can ask for with that data (pictures, particles, sounds, fonts, settings) exists and
// decodes. `tapstory --lint` runs it; CI runs it on the shipped assets.
#include <iosfwd>
#include <string>
#include <vector>

struct LintFinding {
    std::string file;     // the file as found under the asset folder given to the lint
    int line = 1;
    bool error = true;    // false: a warning, which does not fail the lint
    std::string message;
};

// Every finding for the asset folder, tables first, then the assets in the order they are asked for.
std::vector<LintFinding> lintAssets(const std::string& assetsDir);

// Prints each finding as "file:line: error: message" (or "warning:"), then a summary line.
// Returns 1 when there is an error, else 0.
int runLint(const std::string& assetsDir, std::ostream& out);
