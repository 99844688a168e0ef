#pragma once

#include <memory>
#include <string>
#include <vector>

#include "WordTableModel.h"

// One document of the stand-in word processor: the template it was made
// from (empty for the blank document) and its tables in document order.
struct WordDocumentModel {
    std::wstring templateName;
    std::vector<std::shared_ptr<WordTableModel>> tables;
};
