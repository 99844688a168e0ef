#pragma once

#include <string>

// Values written as JSON text. Strings come out in ASCII: every other
// character as a \u escape of its UTF-16 code units, so that the document
// reads the same whatever the width of wchar_t and whatever a reader takes
// its bytes to be.
class JsonText {
  public:
    // text in quotes, escaped; null for a null text.
    static std::wstring quoted(const wchar_t* text);
    static std::wstring quoted(const std::wstring& text) { return quoted(text.c_str()); }
    // The shortest of 15 or 17 significant digits that reads back as value;
    // null for infinities and NaN, which JSON cannot hold.
    static std::wstring number(double value);
};
