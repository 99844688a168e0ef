#include "WorkbookImage.h"

#include <string>

namespace {

void writeNumber(std::wstring& out, long number) {
    out += std::to_wstring(number);
    out += L';';
}

void writeText(std::wstring& out, const std::wstring& text) {
    out += std::to_wstring(text.size());
    out += L':';
    out += text;
}

// Reads the image from its start, a field at a time.
class Reader {
  public:
    explicit Reader(const std::wstring& image) : image_(image) {}

    bool atEnd() const { return at_ == image_.size(); }
    bool tag(wchar_t wanted) {
        if (atEnd() || image_[at_] != wanted) return false;
        ++at_;
        return true;
    }
    bool number(long& out, wchar_t end = L';') {
        const size_t start = at_;
        bool negative = tag(L'-');
        out = 0;
        for (; !atEnd() && image_[at_] >= L'0' && image_[at_] <= L'9'; ++at_)
            out = out * 10 + (image_[at_] - L'0');
        if (negative) out = -out;
        return at_ > start + (negative ? 1 : 0) && tag(end);
    }
    bool text(std::wstring& out) {
        long length = 0;
        if (!number(length, L':') || length < 0 ||
            static_cast<size_t>(length) > image_.size() - at_)
            return false;
        out.assign(image_, at_, static_cast<size_t>(length));
        at_ += static_cast<size_t>(length);
        return true;
    }

  private:
    const std::wstring& image_;
    size_t at_ = 0;
};

bool readCell(Reader& reader, ExcelWorksheet& sheet) {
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
    writeNumber(out, activePlace);
    for (const auto& book : books) {
        out += L'B';
        writeText(out, book->name);
        for (const auto& sheet : book->sheets) {
            out += L'S';
            writeText(out, sheet->name);
            const auto& rows = sheet->rows();
            for (size_t place = 0; place < rows.size(); ++place)
                for (const ExcelWorksheet::Cell& cell : rows[place]) {
                    out += L'C';
                    writeNumber(out, static_cast<long>(place) + 1);  // rows()[n - 1] is row n
                    writeNumber(out, cell.column);
                    writeText(out, cell.text());
                }
        }
    }
    return out;
}

bool WorkbookImage::read(const std::wstring& image, Workbooks& books,
                         std::shared_ptr<ExcelWorkbook>& active) {
    books.clear();
    active.reset();
    Reader reader(image);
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
