/*
 * Reads a table's file into one string and cuts it at line feeds and commas, either into a full
 * table or row by row as views. get and parse are built on forEachRow and split, so both ways of
 * reading skip the same lines. The accessors answer an index out of range with an empty value,
 * which the number readers turn into 0.
 */
#include "data/CSVLoader.h"

#include "engine/engine.h"
#include "engine/files.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>

CsvTable CSVLoader::get(const std::string& fileName) {
    return parse(readText(fileName));
}

std::string CSVLoader::readText(const std::string& fileName) {
    const std::string path = std::string(CSV_FOLDER) + fileName;
    auto bytes = eng::engine().files().read(path); // a missing file is logged there
    if (!bytes) return {};
    return std::string(bytes->begin(), bytes->end());
}

CsvTable CSVLoader::parse(std::string_view text) {
    CsvTable table;
    forEachRow(text, [&](std::string_view row) { table.push_back(split(row, ",")); });
    return table;
}

void CSVLoader::forEachRow(std::string_view text, const std::function<void(std::string_view row)>& visit) {
    if (text.empty()) return;
    constexpr std::string_view blanks = " \t\v\r\n";
    // A text without a line feed is all header, so no row is visited. The rows passed on are views
    // into `text` and last only as long as it does.
    std::size_t start = text.find('\n'); // line 0 is the header
    while (start != std::string_view::npos) {
        ++start;
        const std::size_t end = text.find('\n', start);
        const std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // This also drops the empty piece after a final line feed: "id\n1,a\n" visits just "1,a".
        // With CRLF line ends, the last cell keeps its carriage return.
        if (cellOf(line, 0).find_first_not_of(blanks) != std::string_view::npos) visit(line);
        start = end;
    }
}

std::vector<std::string> CSVLoader::split(std::string_view text, std::string_view delimiter) {
    std::vector<std::string> pieces;
    if (delimiter.empty()) return {std::string(text)};
    std::size_t start = 0;
    // The search resumes after the whole delimiter, so matches do not overlap: ":::" cut at "::"
    // gives "" and ":".
    for (std::size_t at = text.find(delimiter); at != std::string_view::npos; at = text.find(delimiter, start)) {
        pieces.emplace_back(text.substr(start, at - start));
        start = at + delimiter.size();
    }
    pieces.emplace_back(text.substr(start));
    return pieces;
}

const CsvRow& CSVLoader::row(const CsvTable& table, std::size_t r) {
    // Static, so that the reference returned for a missing row stays valid. Otherwise the
    // reference points into the caller's table and lasts as long as that.
    static const CsvRow empty;
    return r < table.size() ? table[r] : empty;
}

const std::string& CSVLoader::cell(const CsvRow& row, std::size_t i) {
    static const std::string empty;
    return i < row.size() ? row[i] : empty;
}

int CSVLoader::cellInt(const CsvRow& row, std::size_t i) {
    return toInt(cell(row, i));
}

std::string_view CSVLoader::cellOf(std::string_view row, std::size_t i) {
    std::size_t start = 0;
    // Steps over i commas: for cell 1 of "7,3,0" start becomes 2 and the cell is "3". Running out
    // of commas means the row has no such cell.
    for (; i > 0; --i) {
        start = row.find(',', start);
        if (start == std::string_view::npos) return {};
        ++start;
    }
    const std::size_t end = row.find(',', start);
    return row.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

int CSVLoader::toInt(std::string_view cell) {
    // As strtol in base 10 reads it (blanks, a sign, digits, anything after ignored), clamped to
    // the int range rather than undefined as atoi's overflow is.
    std::size_t at = 0;
    // The cast matters for bytes above 127, as std::isspace is undefined for negative values.
    while (at < cell.size() && std::isspace(static_cast<unsigned char>(cell[at])))
        ++at;
    bool negative = false;
    // One sign at most is taken, so "+-5" reads as 0.
    if (at < cell.size() && (cell[at] == '+' || cell[at] == '-')) negative = cell[at++] == '-';
    int64_t value = 0;
    // Capping at 2147483648 on every digit keeps the product far from overflowing, yet leaves room
    // for the exact minimum, -2147483648. The positive cap is brought down to 2147483647 by the
    // clamp below.
    for (; at < cell.size() && cell[at] >= '0' && cell[at] <= '9'; ++at)
        value = std::min<int64_t>(value * 10 + (cell[at] - '0'), int64_t(INT32_MAX) + 1);
    if (negative) value = -value;
    return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

double CSVLoader::cellDouble(const CsvRow& row, std::size_t i) {
    return std::strtod(cell(row, i).c_str(), nullptr);
}
