#pragma once

#include <string>

#include "IUnknown.h"
#include "WordDocumentModel.h"

// The word processor's file format (.docx), for the server's Documents.Add and
// SaveAs2. Paths are in UTF-8. In a build without the file formats every open
// and every save fails.

// Reads the .docx file at path as a template into document: its top-level
// tables (nested ones excluded) in document order, each row's cells with the
// texts of their paragraphs joined by "\r", and the package itself, kept for
// saving. S_OK, the word processor's "file not found" for a file that is not
// there, or its "cannot open" for one it cannot read as a document.
HRESULT openWordFile(const std::string& path, WordDocumentModel& document);

// Writes document as a .docx file at path, replacing the file as every save
// replaces one (file_replace::replaceFile): as a whole or left as it was, a
// link followed, its mode and owner kept. A document made from a .docx file keeps every part of
// that package but its tables' cell texts and added rows; any other document
// saves as a minimal package holding its tables. False when the file cannot
// be written.
bool saveWordFile(const WordDocumentModel& document, const std::string& path);
