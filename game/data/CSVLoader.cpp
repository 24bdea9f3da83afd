#include "data/CSVLoader.h"

#include "core/Utility.h"
#include "engine/engine.h"
#include "engine/files.h"

#include <cstdint>
#include <cstdlib>

CsvTable CSVLoader::get(const std::string& fileName) {
    const std::string path = std::string(CSV_FOLDER) + fileName;
    auto bytes = eng::engine().files().read(path); // a missing file is logged there
    if (!bytes) return {};
    return parse(std::string(bytes->begin(), bytes->end()));
}

CsvTable CSVLoader::parse(const std::string& text) {
    CsvTable table;
    if (text.empty()) return table;
    auto lines = split(text, "\n");
    for (std::size_t i = 1; i < lines.size(); ++i) { // line 0 is the header
        auto cells = split(lines[i], ",");
        if (Utility::trim(cells[0]).empty()) continue;
        table.push_back(std::move(cells));
    }
    return table;
}

std::vector<std::string> CSVLoader::split(const std::string& text, const std::string& delimiter) {
    std::vector<std::string> pieces;
    if (delimiter.empty()) return {text};
    std::size_t start = 0;
    for (std::size_t at = text.find(delimiter); at != std::string::npos; at = text.find(delimiter, start)) {
        pieces.push_back(text.substr(start, at - start));
        start = at + delimiter.size();
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

const CsvRow& CSVLoader::row(const CsvTable& table, std::size_t r) {
    static const CsvRow empty;
    return r < table.size() ? table[r] : empty;
}

const std::string& CSVLoader::cell(const CsvRow& row, std::size_t i) {
    static const std::string empty;
    return i < row.size() ? row[i] : empty;
}

int CSVLoader::cellInt(const CsvRow& row, std::size_t i) {
    // strtol rather than atoi: the same reading, but an out-of-range number is clamped instead of
    // undefined.
    long v = std::strtol(cell(row, i).c_str(), nullptr, 10);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int>(v);
}

double CSVLoader::cellDouble(const CsvRow& row, std::size_t i) {
    return std::strtod(cell(row, i).c_str(), nullptr);
}
