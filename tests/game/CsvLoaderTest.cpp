/*
 * Checks how table text becomes rows, cells and numbers. A parameterised suite compares whole
 * parsed tables, and single tests cover splitting, cells beyond a row and number reading. The walk
 * over unsplit rows is then held against the parsed table, so both ways of reading must agree. The
 * last two tests go through the game's file fixture, where a name is looked up in the Csv folder.
 */
#include "data/CSVLoader.h"

#include "GameTestFixture.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string_view>

namespace {

using namespace game_test;

// `name` becomes part of the test's name, so it may hold only letters and digits.
struct ParseCase {
    const char* name;
    std::string text;
    CsvTable expected;
};

class CsvParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CsvParse, GivesTheRowsAsTheyStand) {
    EXPECT_EQ(CSVLoader::parse(GetParam().text), GetParam().expected);
}

// The first line is dropped as the header whatever it holds. A later line counts only if its first
// cell has more than blanks in it; kept cells are not trimmed, hence " x " and "a\r".
INSTANTIATE_TEST_SUITE_P(
    Tables, CsvParse,
    ::testing::Values(
        ParseCase{"EmptyText", "", {}}, ParseCase{"HeaderOnly", "id,name\n", {}},
        ParseCase{"HeaderWithoutLineEnd", "id,name", {}},
        ParseCase{"EmptyLineSkipped", "h\n1,a\n\n2,b\n", {{"1", "a"}, {"2", "b"}}},
        ParseCase{"BlankFirstCellSkippedOthersUntrimmed", "h\n ,x\n\t,y\n3, x \n", {{"3", " x "}}},
        ParseCase{"CrLfStaysInTheLastCell", "h\r\n1,a\r\n2,7\r\n", {{"1", "a\r"}, {"2", "7\r"}}},
        ParseCase{"QuotesAreNotSpecial", "h\n1,\"a,b\",c\n", {{"1", "\"a", "b\"", "c"}}},
        ParseCase{"RowsOfDifferentLengths", "h\n1\n2,b,c,\n", {{"1"}, {"2", "b", "c", ""}}},
        ParseCase{"LastLineWithoutLineEnd", "h\n1,a", {{"1", "a"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CsvSplit, KeepsEveryPieceIncludingEmptyOnes) {
    using V = std::vector<std::string>;
    // Three separators give four pieces, the last one empty.
    EXPECT_EQ(CSVLoader::split("a,,b,", ","), (V{"a", "", "b", ""}));
    EXPECT_EQ(CSVLoader::split("", ","), (V{""}));
    EXPECT_EQ(CSVLoader::split(",", ","), (V{"", ""}));
    EXPECT_EQ(CSVLoader::split("a<>b<>", "<>"), (V{"a", "b", ""}));
    // An empty separator splits nothing and gives the text back whole.
    EXPECT_EQ(CSVLoader::split("abc", ""), (V{"abc"}));
}

TEST(CsvCells, BeyondTheRowReadAsEmptyAndZero) {
    const CsvTable table = CSVLoader::parse("h\n1,a\r\n 12x,-3.5\n");
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(CSVLoader::cell(table[0], 1), "a\r");
    EXPECT_EQ(CSVLoader::cell(table[0], 2), "");
    EXPECT_EQ(CSVLoader::cellInt(table[0], 9), 0);
    EXPECT_EQ(CSVLoader::cellDouble(table[0], 9), 0.0);
    EXPECT_EQ(CSVLoader::cellInt(table[0], 1), 0);  // not a number
    EXPECT_EQ(CSVLoader::cellInt(table[1], 0), 12); // as atoi: leading blanks, trailing junk
    EXPECT_EQ(CSVLoader::cellDouble(table[1], 1), -3.5);
    EXPECT_TRUE(CSVLoader::row(table, 2).empty());
    // The largest index there is: adding 1 to it would wrap to 0 and slip past a careless range
    // check.
    EXPECT_TRUE(CSVLoader::row(table, static_cast<std::size_t>(-1)).empty());
    EXPECT_EQ(CSVLoader::cellInt(CSVLoader::row(table, 7), 7), 0);
}

TEST(CsvCells, NumbersOutOfRangeAreClamped) {
    const CsvRow row{"99999999999", "-99999999999", "7\r"};
    EXPECT_EQ(CSVLoader::cellInt(row, 0), INT32_MAX);
    EXPECT_EQ(CSVLoader::cellInt(row, 1), INT32_MIN);
    // Reading stops at the carriage return that a CRLF file leaves in its last cell.
    EXPECT_EQ(CSVLoader::cellInt(row, 2), 7);
}

TEST(CsvCells, NumbersReadAsTheCLibraryReadsThem) {
    const char* const texts[] = {"42", "  42", "\t\n-17", "+8", "-", "+-3", "12abc", "abc", "", " 4 2",
                                 "2147483647", "2147483648", "-2147483648", "-2147483649", "007", "-0"};
    for (const char* text : texts) {
        // Where `long` has 64 bits, the clamp below brings 2147483648 down to INT32_MAX; where it
        // has 32, `strtol` already stops at that limit.
        const long c = std::strtol(text, nullptr, 10);
        const int expected = c > INT32_MAX ? INT32_MAX : c < INT32_MIN ? INT32_MIN : static_cast<int>(c);
        EXPECT_EQ(CSVLoader::toInt(text), expected) << "\"" << text << "\"";
        EXPECT_EQ(CSVLoader::cellInt(CsvRow{text}, 0), expected) << "\"" << text << "\"";
    }
}

TEST(CsvRows, UnsplitRowsAndTheirCellsAreTheParsedTable) {
    const std::string text = "id,a,b\n1,x,,\n ,skipped\n\n2,y\r\n3\n,also skipped\n4,z,9";
    // The views are used after the walk has ended, so they must point into `text`, which outlives
    // them.
    std::vector<std::string_view> rows;
    CSVLoader::forEachRow(text, [&](std::string_view row) { rows.push_back(row); });
    const CsvTable table = CSVLoader::parse(text);
    ASSERT_EQ(rows.size(), table.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        EXPECT_EQ(CSVLoader::split(rows[r], ","), table[r]);
        // The longest row has four cells, so the fifth index also compares a read past the end.
        for (std::size_t i = 0; i < 5; ++i)
            EXPECT_EQ(CSVLoader::cellOf(rows[r], i), CSVLoader::cell(table[r], i)) << "row " << r << " cell " << i;
    }
    EXPECT_EQ(rows.front(), "1,x,,");
    EXPECT_EQ(rows.back(), "4,z,9");
}

class CsvGet : public GameTest {};

TEST_F(CsvGet, ReadsTheTableUnderCsv) {
    const CsvTable enemies = CSVLoader::get("enemy.csv");
    ASSERT_EQ(enemies.size(), 2u);
    EXPECT_EQ(CSVLoader::cell(enemies[0], 1), "草原");
    EXPECT_EQ(CSVLoader::cellInt(enemies[1], 7), 60);
}

TEST_F(CsvGet, MissingFileGivesAnEmptyTable) {
    LogCapture log;
    EXPECT_TRUE(CSVLoader::get("nothing-here.csv").empty());
    EXPECT_GE(log.count("Csv/nothing-here.csv"), 1); // said in the log, nothing more
}

} // namespace
