#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ServerControl.h"
#include "Variant.h"
#include "WordDocumentModel.h"

// The stand-in word processor server as the tests see it, wherever it runs:
// on Windows a program of its own, as the real one is, which the system
// starts for the first client and the tests reach through its test-only
// control object (install registers the type library its interfaces cross
// processes by, too); elsewhere this process's WordServer. The members are
// WordServer's.
class WordStandIn {
  public:
    static void install();
    static void uninstall();
    static void launch(bool visible = true);
    static void leaveRunningTable();
    static void reset();
    static void addTemplate(const std::wstring& name,
                            const std::vector<std::vector<std::vector<std::wstring>>>& tables);
    static ServerControl& control();
    static long started();
    static bool running();
    static VARIANT_BOOL visibleValue();
    // Where the server is a program of its own, copies of its documents made
    // at the call (without the packages of files), which stay until the next
    // reset.
    static const std::vector<std::shared_ptr<WordDocumentModel>>& documents();

    // Lets the server's program end and waits for it: false when one still
    // runs (never, where the server runs in this process).
    static bool stop();
};
