#pragma once

#include <memory>
#include <string>
#include <vector>

#include "WordTableModel.h"

// The .docx package a document was read from (the server's own type).
struct WordPackage;

// One document of the stand-in word processor: the template it was made
// from (empty for the blank document), its tables in document order, and the
// package of the .docx file it was made from (null for a named or blank
// template), which a save writes back around the tables.
struct WordDocumentModel {
    std::wstring templateName;
    std::vector<std::shared_ptr<WordTableModel>> tables;
    std::shared_ptr<WordPackage> package;
};
