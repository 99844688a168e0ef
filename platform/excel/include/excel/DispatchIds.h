#pragma once

#include "IDispatch.h"

// The dispatch identifiers of the spreadsheet's members that the module calls
// late-bound and the stand-in server answers. Each names the member of that
// name on whichever object has it (Count is Workbooks.Count).
namespace Excel::dispid {

constexpr DISPID value = 0x6;
constexpr DISPID count = 0x76;
constexpr DISPID add = 0xB5;
constexpr DISPID range = 0xC5;
constexpr DISPID saveAs = 0x11C;
constexpr DISPID quit = 0x12E;
constexpr DISPID activate = 0x130;
constexpr DISPID activeWorkbook = 0x134;
constexpr DISPID worksheets = 0x1EE;
constexpr DISPID visible = 0x22E;
constexpr DISPID workbooks = 0x23C;
constexpr DISPID sheetsInNewWorkbook = 0x3E1;

}  // namespace Excel::dispid
