#pragma once

#include <memory>
#include <vector>

#include "ExcelWorkbook.h"
#include "ServerControl.h"

// The stand-in spreadsheet server as the tests see it, wherever it runs: on
// Windows a program of its own, as the real one is, which the system starts
// for the first client and the tests reach through its test-only control
// object; elsewhere this process's ExcelServer. The members are
// ExcelServer's.
class ExcelStandIn {
  public:
    static void install();
    static void uninstall();
    static void launch(int openWorkbooks = 1);
    static void reset();
    static ServerControl& control();
    static long started();
    static bool running();
    static bool visible();
    static long sheetsInNewWorkbook();
    static long quitCalls();
    // Where the server is a program of its own, copies of its workbooks made
    // at the call, which stay until the next reset.
    static const std::vector<std::shared_ptr<ExcelWorkbook>>& workbooks();
    static std::shared_ptr<ExcelWorkbook> activeWorkbook();

    // Lets the server's program end and waits for it: false when one still
    // runs (never, where the server runs in this process).
    static bool stop();
};
