#pragma once
// The pieces the content lint is made of: the report it fills, the list of assets the data and
// the code ask for, and the table lines with their line numbers (read by the loader's rules).
#include "app/Lint.h"
#include "core/Assets.h"
#include "data/CSVLoader.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace lint {

class Report {
public:
    explicit Report(std::string root) : root_(std::move(root)) {}
    // `file` is relative to the asset folder; findings name it under the folder as given.
    void error(const std::string& file, int line, std::string message);
    void warning(const std::string& file, int line, std::string message);
    const std::vector<LintFinding>& findings() const { return findings_; }
    const std::string& root() const { return root_; }
    std::string full(const std::string& file) const;

private:
    std::string root_;
    std::vector<LintFinding> findings_;
};

// One asset the game can ask for, and who asks: a table line, or the asset itself (line 1) when
// the code names it.
struct AssetRequest {
    std::string path;   // relative to the asset folder, e.g. "Images/story/bg_03.jpg"
    assets::Kind kind;  // how it is read
    std::string file;   // where the request comes from
    int line = 1;
    std::string why;    // what the game shows it as, for the message
};

class Requests {
public:
    // The first request of a path is kept; later ones for the same path add nothing.
    void add(const std::string& path, assets::Kind kind, const std::string& file, int line, const std::string& why);
    // A picture that a table line names.
    void picture(const std::string& path, const std::string& file, int line, const std::string& why) {
        add(path, assets::Kind::Picture, file, line, why);
    }
    // A request that the code makes (an asset of the catalogue): reported against the asset itself.
    void fixed(const assets::Asset& a) { add(a.path, a.kind, a.path, 1, a.role); }
    const std::vector<AssetRequest>& all() const { return list_; }

private:
    std::vector<AssetRequest> list_;
    std::unordered_map<std::string, size_t> index_;
};

// A kept table row and its 1-based line in the file.
struct TableLine {
    int line = 0;
    CsvRow cells;
};

// The rows of a table text exactly as CSVLoader keeps them, with their line numbers.
std::vector<TableLine> tableLines(const std::string& text);

// The whole content of a file, or nothing when it cannot be read.
std::optional<std::string> readFile(const std::string& path);

// Strict readings of a cell (a trailing carriage return is allowed, as the game's atoi allows it):
// a whole number, or a decimal. Nothing when the cell is anything else.
std::optional<int> wholeNumber(const std::string& cell);
std::optional<double> decimal(const std::string& cell);

// The checks, in the order the lint runs them.
void checkTables(Report& report, Requests& requests);          // Csv/*.csv (LintTables.cpp)
void requestFixedAssets(Requests& requests, const std::vector<assets::Asset>& catalogue); // (LintAssets.cpp)
void checkAssets(Report& report, const Requests& requests, const LintReaders& readers); // exist, decode

} // namespace lint
