#include "WorkbookImage.h"

#include <string>

#include "ImageText.h"

namespace {

bool readCell(ImageText& reader, ExcelWorksheet& sheet) {
    long row = 0;
    long column = 0;
    std::wstring text;
    if (!reader.number(row) || !reader.number(column) || !reader.text(text)) return false;
    sheet.put(row, column, text.data(), text.size());
    return true;
}

}  // namespace

std::wstring WorkbookImage::write(const Workbooks& books,
                                  const std::shared_ptr<ExcelWorkbook>& active) {
    std::wstring out;
    long activePlace = -1;
    for (size_t i = 0; i < books.size(); ++i)
        if (books[i] == active) activePlace = static_cast<long>(i);
    ImageText::putNumber(out, activePlace);
    for (const auto& book : books) {
        out += L'B';
        ImageText::putText(out, book->name);
        for (const auto& sheet : book->sheets) {
            out += L'S';
            ImageText::putText(out, sheet->name);
            for (size_t row = 0; row < sheet->rows().size(); ++row)
                for (const ExcelWorksheet::Cell& cell : sheet->rows()[row]) {
                    out += L'C';
                    ImageText::putNumber(out, static_cast<long>(row + 1));
                    ImageText::putNumber(out, cell.column);
                    ImageText::putText(out, cell.text());
                }
        }
    }
    return out;
}

bool WorkbookImage::read(const std::wstring& image, Workbooks& books,
                         std::shared_ptr<ExcelWorkbook>& active) {
    books.clear();
    active.reset();
    ImageText reader(image);
    long activePlace = -1;
    if (!reader.number(activePlace)) return false;
    while (reader.tag(L'B')) {
        auto book = std::make_shared<ExcelWorkbook>();
        if (!reader.text(book->name)) return false;
        while (reader.tag(L'S')) {
            auto sheet = std::make_shared<ExcelWorksheet>();
            if (!reader.text(sheet->name)) return false;
            while (reader.tag(L'C'))
                if (!readCell(reader, *sheet)) return false;
            book->sheets.push_back(std::move(sheet));
        }
        books.push_back(std::move(book));
    }
    if (activePlace >= static_cast<long>(books.size())) return false;
    if (activePlace >= 0) active = books[static_cast<size_t>(activePlace)];
    return reader.atEnd();
}
