#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

// The class library's wide string. Lengths and indexes count wchar_t units.
class CString {
  public:
    CString() = default;
    // Out of line, like every member that builds the text: a client built
    // with hidden visibility then instantiates no string templates of its own.
    CString(const wchar_t* text);  // NOLINT: converts as the library's does
    CString(const wchar_t* text, int length);
    CString(wchar_t c, int repeat = 1);
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(const wchar_t* text);
    CString& operator=(wchar_t c);

    operator const wchar_t*() const { return text_.c_str(); }  // NOLINT: as the library's
    const wchar_t* GetString() const { return text_.c_str(); }
    int GetLength() const { return static_cast<int>(text_.size()); }
    bool IsEmpty() const { return text_.empty(); }
    void Empty() { text_.clear(); }

    wchar_t GetAt(int index) const;
    wchar_t operator[](int index) const { return GetAt(index); }
    void SetAt(int index, wchar_t c);

    CString& operator+=(const CString& other);
    CString& operator+=(const wchar_t* text);
    CString& operator+=(wchar_t c);
    void Append(const wchar_t* text, int length);

    // Ordinal comparison of UTF-16 code units.
    int Compare(const wchar_t* other) const;
    // Comparison ignoring case, by the runtime's _wcsicmp.
    int CompareNoCase(const wchar_t* other) const;

    // Removes white space at both ends, at the start, or at the end.
    CString& Trim();
    CString& TrimLeft();
    CString& TrimRight();

    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    // Index of the first occurrence at or after start, or -1.
    int Find(const wchar_t* sub, int start = 0) const;
    int Find(wchar_t c, int start = 0) const;

    CString& MakeUpper();
    CString& MakeLower();

    // printf-family formatting; %s takes a wide string. A bad format leaves
    // the string empty.
    void Format(const wchar_t* format, ...);
    void AppendFormat(const wchar_t* format, ...);

    // A writable buffer of at least minLength characters; ReleaseBuffer takes
    // the new length (-1: up to the first null character).
    wchar_t* GetBuffer(int minLength);
    void ReleaseBuffer(int newLength = -1);

  private:
    void appendFormatted(const wchar_t* format, va_list args);

    std::wstring text_;
};

CString operator+(const CString& left, const CString& right);
CString operator+(const CString& left, const wchar_t* right);
CString operator+(const wchar_t* left, const CString& right);
CString operator+(const CString& left, wchar_t right);

bool operator==(const CString& left, const CString& right);
bool operator==(const CString& left, const wchar_t* right);
bool operator==(const wchar_t* left, const CString& right);
bool operator!=(const CString& left, const CString& right);
bool operator!=(const CString& left, const wchar_t* right);
bool operator!=(const wchar_t* left, const CString& right);
bool operator<(const CString& left, const CString& right);
