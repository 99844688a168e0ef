#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "ExcelWorksheet.h"

namespace {

void put(ExcelWorksheet& sheet, long row, long column, const std::wstring& text) {
    sheet.put(row, column, text.data(), text.size());
}

// Every stored cell as (row, column) in the order the sheet keeps them.
std::vector<std::pair<long, long>> order(const ExcelWorksheet& sheet) {
    std::vector<std::pair<long, long>> cells;
    for (size_t row = 0; row < sheet.rows().size(); ++row)
        for (const ExcelWorksheet::Cell& cell : sheet.rows()[row])
            cells.emplace_back(static_cast<long>(row) + 1, cell.column);
    return cells;
}

TEST(ExcelWorksheetTest, CellsPutInAnyOrderAreKeptByRowThenColumn) {
    ExcelWorksheet sheet;
    put(sheet, 2, 2, L"b2");
    put(sheet, 2, 5, L"e2");  // after the last cell
    put(sheet, 2, 1, L"a2");  // before the first of its row
    put(sheet, 2, 3, L"c2");  // between two
    put(sheet, 1, 4, L"d1");  // a row before the others
    put(sheet, 7, 1, L"a7");
    put(sheet, 4, 2, L"b4");  // a row between two
    EXPECT_EQ(order(sheet), (std::vector<std::pair<long, long>>{
                                {1, 4}, {2, 1}, {2, 2}, {2, 3}, {2, 5}, {4, 2}, {7, 1}}));
    EXPECT_EQ(sheet.count(), 7u);
    EXPECT_EQ(sheet.text(2, 3), L"c2");
    EXPECT_EQ(sheet.text(4, 2), L"b4");
    EXPECT_EQ(sheet.text(2, 4), L"");  // a gap in a row
    EXPECT_EQ(sheet.text(3, 1), L"");  // a row that holds nothing
}

TEST(ExcelWorksheetTest, APutReplacesTheTextAndAnEmptyOneEmptiesTheCellAndItsRow) {
    ExcelWorksheet sheet;
    put(sheet, 1, 1, L"first");
    put(sheet, 1, 2, L"second");
    put(sheet, 2, 1, L"alone");
    put(sheet, 1, 1, L"a longer text than any kept in the string itself");
    EXPECT_EQ(sheet.text(1, 1), L"a longer text than any kept in the string itself");
    EXPECT_EQ(sheet.count(), 3u);
    put(sheet, 1, 1, L"");
    put(sheet, 2, 1, L"");
    put(sheet, 5, 5, L"");  // nothing there
    EXPECT_EQ(order(sheet), (std::vector<std::pair<long, long>>{{1, 2}}));
    EXPECT_EQ(sheet.count(), 1u);
    EXPECT_EQ(sheet.rows().size(), 1u);  // row 2 has gone
    put(sheet, 1, 2, L"");
    EXPECT_TRUE(sheet.rows().empty());
    EXPECT_EQ(sheet.count(), 0u);
}

TEST(ExcelWorksheetTest, TextsAreKeptInUtf8OrElseAsTheirWideCharacters) {
    // (text, kept as UTF-8): a NUL or a lone surrogate has no UTF-8 form that
    // reads back the same.
    const std::pair<std::wstring, bool> cases[] = {
        {L"plain", true},
        {L"Gr\u00F6\u00DFe \u20AC \U0001F600", true},
        {std::wstring(L"before\0after", 12), false},
        {std::wstring(1, static_cast<wchar_t>(0xD800)) + L"x", false},
    };
    ExcelWorksheet sheet;
    long row = 0;
    for (const auto& [text, utf8] : cases) {
        put(sheet, ++row, 1, text);
        const ExcelWorksheet::Cell& cell = sheet.rows().at(static_cast<size_t>(row) - 1).front();
        EXPECT_EQ(cell.wide, !utf8) << row;
        EXPECT_EQ(sheet.text(row, 1), text) << row;
    }
    EXPECT_EQ(sheet.rows().at(1).front().bytes,
              "Gr\xC3\xB6\xC3\x9F"
              "e \xE2\x82\xAC \xF0\x9F\x98\x80");
}

}  // namespace
