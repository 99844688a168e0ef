#pragma once

#include <cstddef>
#include <string>

// UTF-16 views of wide strings. Where wchar_t is 32 bits a character outside
// the Basic Multilingual Plane takes two UTF-16 code units; where it is 16 bits
// these are identities.
namespace utf16 {

// Number of UTF-16 code units of the first length characters of text.
size_t length(const wchar_t* text, size_t length);

// Number of UTF-16 code units of a null-terminated text (0 for null).
size_t length(const wchar_t* text);

// Number of UTF-16 code units of a null-terminated text, read once; sets
// characters to its length in wchar_t, as wcslen gives it.
size_t measure(const wchar_t* text, size_t& characters);

// Writes the first length characters of text as UTF-16 code units at out,
// which has room for length(text, length) units; returns the units written.
size_t encode(const wchar_t* text, size_t length, char16_t* out);

// Appends text as UTF-16 code units.
void append(std::u16string& out, const wchar_t* text, size_t length);

// Appends the character c (a Unicode scalar value) to a wide text: itself, or
// its surrogate pair where wchar_t is 16 bits and c lies beyond the Basic
// Multilingual Plane.
void appendCharacter(std::wstring& out, unsigned long c);

// Compares two null-terminated texts by UTF-16 code units, ASCII letters folded
// to lower case when ignoreCase is set. Null sorts before every string.
int compare(const wchar_t* a, const wchar_t* b, bool ignoreCase);

// A hash of a text's UTF-16 code units with ASCII letters folded to lower
// case: texts that compare equal ignoring case hash alike. Null hashes as the
// empty text.
size_t hashIgnoringCase(const wchar_t* text);

}  // namespace utf16
