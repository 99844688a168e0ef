#pragma once

#include <cstddef>
#include <string>

// UTF-8 views of wide strings, for names handed to the operating system (file
// paths, program arguments).
namespace utf8 {

// Sets out to text in UTF-8. False, with out empty, when text is null or holds
// a value that is not a Unicode scalar value (a lone surrogate, or above
// U+10FFFF): such a name cannot be passed on unchanged.
bool encode(const wchar_t* text, std::string& out);
// The same for the length characters at text, which are also refused when
// they hold a NUL (which would end the text where it is read as a C string).
bool encode(const wchar_t* text, size_t length, std::string& out);
// Writes text in UTF-8 into out, size bytes with the terminating NUL, with no
// allocation. False, with out empty, when text is null, holds a value that is
// not a Unicode scalar value, or does not fit.
bool encode(const wchar_t* text, char* out, size_t size);

// Sets out to the wide text of bytes in UTF-8 (surrogate pairs where wchar_t
// is 16 bits). False, with out empty, when bytes are not well-formed UTF-8.
bool decode(const std::string& bytes, std::wstring& out);

}  // namespace utf8
