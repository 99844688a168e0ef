#pragma once

#include "ControlMembers.h"
#include "Guid.h"

// What the spreadsheet server's program and the tests' side of it both name:
// the program's file, its control object's class and the members of the
// server's own that the control object answers.
namespace excel_control {

constexpr const wchar_t* program = L"cadutil_excel_server.exe";
constexpr const wchar_t* progId = L"Cadutil.ExcelControl";
constexpr CLSID clsid = {
    0x6f3b8d52, 0x1c47, 0x4e0a, {0x9b, 0x6d, 0x2e, 0x85, 0x31, 0xc4, 0x7a, 0x10}};

namespace member {
constexpr DISPID reset = control_member::firstOfServer;
constexpr DISPID launch = control_member::firstOfServer + 1;  // (open workbooks)
constexpr DISPID started = control_member::firstOfServer + 2;
constexpr DISPID running = control_member::firstOfServer + 3;
constexpr DISPID visible = control_member::firstOfServer + 4;
constexpr DISPID sheetsInNewWorkbook = control_member::firstOfServer + 5;
constexpr DISPID quitCalls = control_member::firstOfServer + 6;
constexpr DISPID workbooks = control_member::firstOfServer + 7;  // their WorkbookImage
}  // namespace member

}  // namespace excel_control
