#pragma once

#include <memory>
#include <vector>

#include "ClassRegistry.h"
#include "ExcelWorkbook.h"
#include "Guid.h"
#include "StandInServer.h"

// The stand-in spreadsheet server, registered under "excel.application". A
// test chooses whether it is installed, and whether one is running (in the
// running-object table, as a user would have started it). Each object is one
// IDispatch that answers the members of the spreadsheet's object model the
// export uses: Application (Visible, SheetsInNewWorkbook, Workbooks,
// ActiveWorkbook (Nothing when there is none), Worksheets, Quit), Workbooks (Count, Add), Workbook
// (SaveAs, with the file name only), Worksheet (Activate, Range) and Range (Value); anything else
// answers DISP_E_MEMBERNOTFOUND, an argument of another type
// DISP_E_TYPEMISMATCH. SaveAs writes an .xlsx file, replacing the file as a
// whole, where the build has the file formats; a name it cannot write, and
// every name where the build has none, raises the spreadsheet's error
// 0x800A03EC. After Quit the server has gone: every call answers
// RPC_E_DISCONNECTED.
class ExcelServer {
  public:
    static constexpr CLSID clsid = systemGuid(0x00024500);

    static void install();
    static void uninstall();
    // What makes the application's objects, for a program that serves them.
    static ClassRegistry::Factory factory();
    // Starts a server with openWorkbooks workbooks and enters it in the
    // running-object table.
    static void launch(int openWorkbooks = 1);
    // Uninstalls, takes the running server out of the table, forgets it and
    // every control; the reference counts stay, so that a test can check them.
    static void reset();

    // References held on the server's objects, the faults, gone-away.
    static StandInServer& control();
    // How many servers were started since the last reset (by launch and by
    // creation).
    static long started();
    // Whether the last server started is in the running-object table.
    static bool running();

    // The state of the last server started (all false, zero or empty when
    // none).
    static bool visible();
    static long sheetsInNewWorkbook();
    static long quitCalls();
    static const std::vector<std::shared_ptr<ExcelWorkbook>>& workbooks();
    // The active workbook, or null.
    static std::shared_ptr<ExcelWorkbook> activeWorkbook();
};
