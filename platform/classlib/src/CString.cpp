#include "CString.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <iterator>

#include "CInvalidArgException.h"
#include "Utf16.h"
#include "wcsrt.h"

namespace {

// White space as the runtime knows it (in its default locale, the space and
// tab to carriage return), so that code trimming by the same rule agrees.
bool isWhiteSpace(wchar_t c) {
    // ASCII, which every locale classes alike, is told without the runtime.
    if (static_cast<unsigned long>(c) < 0x80) return c == L' ' || (c >= L'\t' && c <= L'\r');
    return std::iswspace(static_cast<wint_t>(c)) != 0;
}

size_t clampCount(int count, size_t limit) {
    // The sign is tested before the cast, since a negative count would become a huge size and end
    // up as limit. With a limit of 4, -1 gives 0 and 10 gives 4.
    return count <= 0 ? 0 : std::min(static_cast<size_t>(count), limit);
}

}  // namespace

CString::CString(const wchar_t* text) : text_(text ? text : L"") {}

// Takes exactly length characters, null characters included, so text must have that many to read.
CString::CString(const wchar_t* text, int length) {
    if (text != nullptr && length > 0) text_.assign(text, static_cast<size_t>(length));
}

CString::CString(wchar_t c, int repeat) {
    if (repeat > 0) text_.assign(static_cast<size_t>(repeat), c);
}

CString& CString::operator=(const wchar_t* text) {
    text_ = text ? text : L"";
    return *this;
}

CString& CString::operator=(wchar_t c) {
    text_.assign(1, c);
    return *this;
}

wchar_t CString::GetAt(int index) const {
    if (index < 0 || index >= GetLength()) AfxThrowInvalidArgException();
    return text_[static_cast<size_t>(index)];
}

void CString::SetAt(int index, wchar_t c) {
    if (index < 0 || index >= GetLength()) AfxThrowInvalidArgException();
    text_[static_cast<size_t>(index)] = c;
}

CString& CString::operator+=(const CString& other) {
    text_ += other.text_;
    return *this;
}

CString& CString::operator+=(const wchar_t* text) {
    if (text != nullptr) text_ += text;
    return *this;
}

CString& CString::operator+=(wchar_t c) {
    text_ += c;
    return *this;
}

void CString::Append(const wchar_t* text, int length) {
    if (text != nullptr && length > 0) text_.append(text, static_cast<size_t>(length));
}

int CString::Compare(const wchar_t* other) const {
    return utf16::compare(text_.c_str(), other ? other : L"", false);
}

int CString::CompareNoCase(const wchar_t* other) const {
    return _wcsicmp(text_.c_str(), other ? other : L"");
}

CString& CString::Trim() {
    // Most texts have nothing to trim, which their two ends tell.
    if (text_.empty() || (!isWhiteSpace(text_.front()) && !isWhiteSpace(text_.back())))
        return *this;
    return TrimLeft().TrimRight();
}

CString& CString::TrimLeft() {
    auto first = std::find_if_not(text_.begin(), text_.end(), isWhiteSpace);
    if (first != text_.begin()) text_.erase(text_.begin(), first);
    return *this;
}

CString& CString::TrimRight() {
    auto last = std::find_if_not(text_.rbegin(), text_.rend(), isWhiteSpace);
    // base() of the reverse iterator points just past the last character to keep. For "ab  " that
    // is index 2; for a text of white space alone it is the beginning, and everything goes.
    if (last != text_.rbegin()) text_.erase(last.base(), text_.end());
    return *this;
}

CString CString::Left(int count) const {
    return CString(text_.substr(0, clampCount(count, text_.size())).c_str());
}

CString CString::Right(int count) const {
    // n is at most the size, so the subtraction below cannot wrap. For "abcd" and a count of 3 the
    // copy starts at 1.
    size_t n = clampCount(count, text_.size());
    return CString(text_.substr(text_.size() - n).c_str());
}

CString CString::Mid(int first) const {
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const {
    // A start past the end becomes the size and gives an empty result, where substr would throw.
    // For "hello" from 3 with a count of 10, start is 3 and the count is cut to 2, giving "lo".
    size_t start = clampCount(first, text_.size());
    CString result;
    result.text_ = text_.substr(start, clampCount(count, text_.size() - start));
    return result;
}

int CString::Find(const wchar_t* sub, int start) const {
    // A start equal to the length is allowed: an empty sub is found there, any other is not.
    if (sub == nullptr || start < 0 || start > GetLength()) return -1;
    size_t found = text_.find(sub, static_cast<size_t>(start));
    return found == std::wstring::npos ? -1 : static_cast<int>(found);
}

int CString::Find(wchar_t c, int start) const {
    if (start < 0 || start > GetLength()) return -1;
    size_t found = text_.find(c, static_cast<size_t>(start));
    return found == std::wstring::npos ? -1 : static_cast<int>(found);
}

CString& CString::MakeUpper() {
    for (wchar_t& c : text_) {
        // Only the ASCII letters change, whatever the locale, so the length stays the same.
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    }
    return *this;
}

CString& CString::MakeLower() {
    for (wchar_t& c : text_) {
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return *this;
}

void CString::appendFormatted(const wchar_t* format, va_list args) {
    // Most texts fit a small buffer: formatted there at once, they need no
    // count first. A text that does not fit (the runtime gives -1, or the
    // whole count without room for the terminator) is counted, then formatted.
    wchar_t small[256];
    va_list attempt;
    // A va_list can be read through only once, so the first two passes each work on a copy and the
    // last one uses args itself.
    va_copy(attempt, args);
    const int written = _vsnwprintf(small, std::size(small), format, attempt);
    va_end(attempt);
    if (written >= 0 && written < static_cast<int>(std::size(small))) {
        text_.append(small, static_cast<size_t>(written));
        return;
    }
    va_list counting;
    va_copy(counting, args);
    int length = _vscwprintf(format, counting);
    va_end(counting);
    // The count is negative when formatting fails and 0 when there is nothing to add; in both
    // cases the text stays as it was.
    if (length <= 0) return;
    size_t start = text_.size();
    // The extra character is room for the terminator, which the last resize takes off again: a
    // text of 300 characters is written into 301 and cut back to 300.
    text_.resize(start + static_cast<size_t>(length) + 1);
    _vsnwprintf(&text_[start], static_cast<size_t>(length) + 1, format, args);
    text_.resize(start + static_cast<size_t>(length));
}

void CString::Format(const wchar_t* format, ...) {
    // The old text goes before the arguments are read, so none of them may point into this string.
    text_.clear();
    va_list args;
    va_start(args, format);
    appendFormatted(format, args);
    va_end(args);
}

void CString::AppendFormat(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    appendFormatted(format, args);
    va_end(args);
}

wchar_t* CString::GetBuffer(int minLength) {
    // The text only grows here, padded with null characters, and a longer text keeps its length.
    // The pointer is valid until the string is next changed in size.
    if (minLength > GetLength()) text_.resize(static_cast<size_t>(minLength));
    return text_.data();
}

void CString::ReleaseBuffer(int newLength) {
    // A negative length means that the writer ended the text with a null character, and the length
    // is measured up to it.
    if (newLength < 0) newLength = static_cast<int>(std::wcslen(text_.c_str()));
    // Clamping lets this shorten the text but never lengthen it past what GetBuffer provided.
    text_.resize(clampCount(newLength, text_.size()));
}

CString operator+(const CString& left, const CString& right) {
    CString result(left);
    result += right;
    return result;
}

CString operator+(const CString& left, const wchar_t* right) {
    CString result(left);
    result += right;
    return result;
}

CString operator+(const wchar_t* left, const CString& right) {
    CString result(left);
    result += right;
    return result;
}

CString operator+(const CString& left, wchar_t right) {
    CString result(left);
    result += right;
    return result;
}

bool operator==(const CString& left, const CString& right) {
    return left.Compare(right) == 0;
}
// A null pointer is compared as an empty string, here and in the other operators that take a plain
// pointer.
bool operator==(const CString& left, const wchar_t* right) {
    return left.Compare(right) == 0;
}
bool operator==(const wchar_t* left, const CString& right) {
    return right.Compare(left) == 0;
}
bool operator!=(const CString& left, const CString& right) {
    return !(left == right);
}
bool operator!=(const CString& left, const wchar_t* right) {
    return !(left == right);
}
bool operator!=(const wchar_t* left, const CString& right) {
    return !(left == right);
}
bool operator<(const CString& left, const CString& right) {
    return left.Compare(right) < 0;
}
