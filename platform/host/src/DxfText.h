#pragma once

#include <string>

// Text values of a DXF file. Up to release 2000 a file holds its text in the
// code page its header names, a character outside it written as \U+XXXX (a
// UTF-16 code unit in hexadecimal); from release 2007 on, in UTF-8.
namespace dxf_text {

// The header's name of the code page that files up to release 2000 use here.
constexpr const char* kCodePageName = "ANSI_1252";

// Appends text as the file holds it: in UTF-8 when utf8 is set, otherwise in
// the code page above with escapes for what it cannot hold.
void append(std::string& out, const wchar_t* text, bool utf8);

}  // namespace dxf_text
