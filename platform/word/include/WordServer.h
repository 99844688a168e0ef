#pragma once

#include <memory>
#include <string>
#include <vector>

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
// found" code. Every member goes through control(), which counts references
// and injects faults by member name ("Rows.Add", "Documents.Add", ...;
// "Create" for starting the server).
class WordServer {
  public:
    static constexpr CLSID clsid = systemGuid(0x000209FF);
    // What Documents.Add answers for a template it cannot find.
    static constexpr HRESULT fileNotFound = static_cast<HRESULT>(0x800A1436);
    // What a collection answers for a number it does not hold.
    static constexpr HRESULT noSuchMember = static_cast<HRESULT>(0x800A1735);

    static void install();
    static void uninstall();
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
