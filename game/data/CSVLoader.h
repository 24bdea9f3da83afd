#pragma once
// The game's data tables: comma-separated files under "Csv/" among the assets. A table is a list
// of rows of untrimmed string cells with the header line dropped; rows whose first cell is blank
// are skipped. There is no quoting: every comma separates cells.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

using CsvRow = std::vector<std::string>;
using CsvTable = std::vector<CsvRow>;

class CSVLoader {
public:
    // The table of "Csv/" + fileName. A missing or empty file gives an empty table.
    static CsvTable get(const std::string& fileName);
    // The text of "Csv/" + fileName; empty when the file is missing.
    static std::string readText(const std::string& fileName);
    // The table of a whole file's text (what `get` does once the file is read).
    static CsvTable parse(std::string_view text);
    // The rows of a whole file's text, in file order, each as it stands in the text (not split
    // into cells): the header line dropped, rows whose first cell is blank skipped, as in parse.
    // For reading a few cells of every row without building the table.
    static void forEachRow(std::string_view text, const std::function<void(std::string_view row)>& visit);
    // The pieces of `text` between occurrences of `delimiter`; the rest after the last one is
    // always appended, even when empty ("a,,b," gives four pieces, "" gives one). An empty
    // delimiter gives the whole text as one piece.
    static std::vector<std::string> split(std::string_view text, std::string_view delimiter);

    // Safe access: a row or a cell beyond the table reads as empty (so a number reads as 0).
    static const CsvRow& row(const CsvTable& table, std::size_t r);
    static const std::string& cell(const CsvRow& row, std::size_t i);
    // Numbers as the C library reads them: atoi and strtod (empty or non-numeric: 0).
    static int cellInt(const CsvRow& row, std::size_t i);
    static double cellDouble(const CsvRow& row, std::size_t i);
    // The same for an unsplit row (forEachRow): cell i, empty beyond the row, and its number.
    static std::string_view cellOf(std::string_view row, std::size_t i);
    static int toInt(std::string_view cell);

    // Folder of the tables among the assets.
    static constexpr const char* CSV_FOLDER = "Csv/";
};
