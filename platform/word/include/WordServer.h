#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ClassRegistry.h"
#include "Guid.h"
#include "StandInServer.h"
#include "Variant.h"
#include "WordDocumentModel.h"

// The stand-in word processor, registered under "word.application": its dual
// interfaces (word/*.h) over an in-memory model of documents, tables, rows
// and cells. A test chooses whether it is installed, and whether one is
// running (in the running-object table). Documents are made from templates:
// a template is a named set of tables; an empty name gives the blank
// document; an unknown name fails with the word processor's own "file not
// found" code. A name ending in ".docx" (any case) is the path of a file:
// its top-level tables become the document's (see below), a missing file
// fails with "file not found", and one that cannot be read as a document
// (not a zip file, no document part, malformed XML, a part larger than
// 64 MiB unpacked, a member named twice) with cannotOpen. SaveAs2 writes the
// document as a .docx file: a document made from a file keeps every other
// part of that package as it was, and changes only its tables' cell texts
// (in place of the texts of a cell's paragraphs and content controls, every
// bookmark, proofing mark and other element kept) and added rows (each a
// copy of the row it was inserted above, or of the last row when added at
// the end); any other document saves as a minimal package of its tables. A
// name it cannot write fails with cannotSave. The Windows build has no file
// formats: there every .docx name fails with cannotOpen and every save with
// cannotSave.
//
// Merged cells: each cell element of a row is one cell, so a cell spanning
// columns counts once in its row (rows can differ in their number of cells),
// and a cell that continues a vertical merge is a cell of its own row, with
// its own (usually empty) text, saved in it as written. An added row copies
// the merge marks of the row it copies: one added inside a vertical merge
// lengthens it. Rows and cells wrapped in other elements (content controls)
// are not read and stay as they are.
//
// A member failing with one of the word processor's own codes (below) leaves
// error information on the calling thread that describes the failure
// (GetErrorInfo takes it), as the real program does; every member clears the
// thread's information first, so a failure of another kind leaves none.
// Every member goes through control(), which counts references and injects
// faults by member name ("Rows.Add", "Documents.Add", ...; "Create" for
// starting the server).
class WordServer {
  public:
    static constexpr CLSID clsid = systemGuid(0x000209FF);
    // What Documents.Add answers for a template it cannot find.
    static constexpr HRESULT fileNotFound = static_cast<HRESULT>(0x800A1436);
    // What Documents.Add answers for a file it cannot read as a document.
    static constexpr HRESULT cannotOpen = static_cast<HRESULT>(0x800A16A0);
    // What SaveAs2 answers for a name it cannot write.
    static constexpr HRESULT cannotSave = static_cast<HRESULT>(0x800A1420);
    // What a collection answers for a number it does not hold.
    static constexpr HRESULT noSuchMember = static_cast<HRESULT>(0x800A1735);

    static void install();
    static void uninstall();
    // What makes the application's objects, for a program that serves them.
    static ClassRegistry::Factory factory();
    // Starts a server, its window shown or not, and enters it in the
    // running-object table.
    static void launch(bool visible = true);
    // Takes the running server out of the table; its objects stay usable.
    static void leaveRunningTable();
    // Uninstalls, takes the running server out of the table, forgets it, its
    // templates and every control; the reference counts stay.
    static void reset();

    // Adds (or replaces) a template: a named set of tables of cell texts.
    static void addTemplate(const std::wstring& name,
                            const std::vector<std::vector<std::vector<std::wstring>>>& tables);

    static StandInServer& control();
    // How many servers were started since the last reset.
    static long started();
    static bool running();
    // The last value put into Visible (0 before any), of the last server.
    static VARIANT_BOOL visibleValue();
    // The open documents of the last server started.
    static const std::vector<std::shared_ptr<WordDocumentModel>>& documents();
};
