#include "DocumentImage.h"

#include "ImageText.h"

namespace {

std::shared_ptr<WordRowModel> readRow(ImageText& reader) {
    auto row = std::make_shared<WordRowModel>();
    while (reader.tag(L'C')) {
        std::wstring& cell = row->cells.emplace_back();
        if (!reader.text(cell)) return nullptr;
    }
    return row;
}

std::shared_ptr<WordTableModel> readTable(ImageText& reader) {
    auto table = std::make_shared<WordTableModel>();
    while (reader.tag(L'R')) {
        auto row = readRow(reader);
        if (row == nullptr) return nullptr;
        table->rows.push_back(std::move(row));
    }
    return table;
}

}  // namespace

std::wstring DocumentImage::write(const Documents& documents) {
    std::wstring out;
    for (const auto& document : documents) {
        out += L'D';
        ImageText::putText(out, document->templateName);
        for (const auto& table : document->tables) {
            out += L'T';
            for (const auto& row : table->rows) {
                out += L'R';
                for (const std::wstring& cell : row->cells) {
                    out += L'C';
                    ImageText::putText(out, cell);
                }
            }
        }
    }
    return out;
}

bool DocumentImage::read(const std::wstring& image, Documents& documents) {
    documents.clear();
    ImageText reader(image);
    while (reader.tag(L'D')) {
        auto document = std::make_shared<WordDocumentModel>();
        if (!reader.text(document->templateName)) return false;
        while (reader.tag(L'T')) {
            auto table = readTable(reader);
            if (table == nullptr) return false;
            document->tables.push_back(std::move(table));
        }
        documents.push_back(std::move(document));
    }
    return reader.atEnd();
}
