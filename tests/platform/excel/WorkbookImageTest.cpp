/*
 * Checks that workbooks written to one text by WorkbookImage::write come back from
 * WorkbookImage::read unchanged, and that read refuses malformed texts. The tests build workbooks
 * with book and put, pass them through the image, and compare both sides in the flat form that
 * listed gives. That form leaves out which workbook is active, so the tests check it separately by
 * pointer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "WorkbookImage.h"

namespace {

std::shared_ptr<ExcelWorkbook> book(const std::wstring& name, int sheets) {
    auto made = std::make_shared<ExcelWorkbook>();
    made->name = name;
    for (int i = 1; i <= sheets; ++i) {
        made->sheets.push_back(std::make_shared<ExcelWorksheet>());
        made->sheets.back()->name = L"Sheet" + std::to_wstring(i);
    }
    return made;
}

void put(ExcelWorksheet& sheet, long row, long column, const std::wstring& text) {
    sheet.put(row, column, text.data(), text.size());
}

// Every sheet's name and cells, in order, as one text to compare.
std::wstring listed(const WorkbookImage::Workbooks& books) {
    std::wstring out;
    for (const auto& each : books) {
        out += L"[" + each->name + L"]";
        for (const auto& sheet : each->sheets) {
            out += L"<" + sheet->name + L">";
            for (size_t row = 0; row < sheet->rows().size(); ++row)
                for (const ExcelWorksheet::Cell& cell : sheet->rows()[row])
                    out += std::to_wstring(row + 1) + L"," + std::to_wstring(cell.column) + L"=" +
                           cell.text() + L";";
        }
    }
    return out;
}

// Texts that look like the image's own fields, a NUL and a lone surrogate
// come back as they went.
TEST(WorkbookImageTest, WorkbooksComeBackWithEveryTextAsItWasAndTheActiveOne) {
    // The name 3:B;C looks like a length followed by a workbook tag, and the last workbook has
    // neither name nor sheets, so a reader that searched for separators instead of counting
    // characters would go astray.
    WorkbookImage::Workbooks books = {book(L"Book1", 2), book(L"3:B;C", 1), book(L"", 0)};
    put(*books[0]->sheets[0], 1, 1, L"plain");
    put(*books[0]->sheets[0], 1048576, 16384, L"12;34:C5");
    put(*books[0]->sheets[1], 2, 3, std::wstring(L"kept\0after", 10));
    put(*books[1]->sheets[0], 7, 2, std::wstring(1, static_cast<wchar_t>(0xDC00)) + L"x");
    for (size_t active : {0u, 1u, 2u}) {
        WorkbookImage::Workbooks read;
        std::shared_ptr<ExcelWorkbook> readActive;
        ASSERT_TRUE(
            WorkbookImage::read(WorkbookImage::write(books, books[active]), read, readActive));
        EXPECT_EQ(listed(read), listed(books));
        ASSERT_EQ(read.size(), 3u);
        // Compares pointers: the active workbook must be the very object in the list read, not an
        // equal copy.
        EXPECT_EQ(readActive, read[active]);
    }
    WorkbookImage::Workbooks read;
    // Starts non-null, so the null expected below can only come from read clearing it.
    std::shared_ptr<ExcelWorkbook> readActive = books[0];
    ASSERT_TRUE(WorkbookImage::read(WorkbookImage::write(books, nullptr), read, readActive));
    EXPECT_EQ(readActive, nullptr);
}

TEST(WorkbookImageTest, ATextWriteDidNotMakeIsRefused) {
    WorkbookImage::Workbooks books = {book(L"Book1", 1)};
    put(*books[0]->sheets[0], 1, 1, L"abc");
    const std::wstring whole = WorkbookImage::write(books, books[0]);
    ASSERT_EQ(whole, L"0;B5:Book1S6:Sheet1C1;1;3:abc");
    // In order: nothing at all, a text one character short of its length 3, a tag without its
    // fields, an unknown tag, an active position past the single workbook, a length of 9 with 5
    // characters left, a negative length, and a missing active position and column.
    for (const std::wstring& image :
         {std::wstring(), whole.substr(0, whole.size() - 1), whole + L"B", whole + L"x",
          std::wstring(L"1;B5:Book1"), std::wstring(L"0;B9:Book1"), std::wstring(L"0;B-1:"),
          std::wstring(L";B5:Book1"), std::wstring(L"0;B5:Book1S6:Sheet1C1;;3:abc")}) {
        WorkbookImage::Workbooks read;
        std::shared_ptr<ExcelWorkbook> readActive;
        EXPECT_FALSE(WorkbookImage::read(image, read, readActive))
            << std::string(image.begin(), image.end());
    }
}

}  // namespace
