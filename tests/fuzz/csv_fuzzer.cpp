// The table loader on any bytes: parsing, splitting and every access a reader of a row makes,
// inside and beyond the table, as text and as numbers.
#include "data/CSVLoader.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text = fuzz::text(data, size);
    const CsvTable table = CSVLoader::parse(text);
    std::size_t sum = 0;
    for (std::size_t r = 0; r <= table.size() + 1; ++r) {
        const CsvRow& row = CSVLoader::row(table, r);
        for (std::size_t c = 0; c <= row.size() + 1; ++c) {
            sum += CSVLoader::cell(row, c).size();
            sum += static_cast<std::size_t>(CSVLoader::cellInt(row, c));
            sum += static_cast<std::size_t>(CSVLoader::cellDouble(row, c) != 0);
        }
    }
    // A delimiter taken from the input itself: empty, one byte or several.
    const std::size_t cut = size == 0 ? 0 : data[0] % 4;
    const auto pieces = CSVLoader::split(text, text.substr(0, cut));
    if (pieces.empty()) __builtin_trap(); // split always gives at least one piece
    return static_cast<int>(sum & 0);
}
