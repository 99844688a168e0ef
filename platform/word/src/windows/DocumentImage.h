#pragma once

#include <memory>
#include <string>
#include <vector>

#include "WordDocumentModel.h"

// The documents of a word processor server written out as one text, and read
// back into copies of them, so that they can cross to another process in an
// automation string (fields as ImageText writes them): each document's
// template name, each of its tables, each row and each cell's text. The
// package of a file a document was read from stays behind (the Windows build
// reads no files).
class DocumentImage {
  public:
    using Documents = std::vector<std::shared_ptr<WordDocumentModel>>;

    static std::wstring write(const Documents& documents);
    // False for a text that write did not make.
    static bool read(const std::wstring& image, Documents& documents);
};
