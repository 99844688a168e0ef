/*
 * Converts handles between their 64-bit value and hexadecimal text.
 */
#include "AcDbHandle.h"

namespace {

constexpr int kMaxDigits = 16;

// The value of one hexadecimal digit, or -1.
int digitValue(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    return -1;
}

}  // namespace

AcDbHandle& AcDbHandle::operator=(const wchar_t* text) {
    // Set first, so that each early return below leaves a zero handle and not the old one.
    value_ = 0;
    if (text == nullptr || *text == 0) return *this;
    uint64_t value = 0;
    int significant = 0;
    for (const wchar_t* p = text; *p != 0; ++p) {
        int digit = digitValue(*p);
        if (digit < 0) return *this;
        // Leading zeros do not count: "002F" has two significant digits and gives 47. A 17th would
        // push the top bits out of value.
        if (value != 0 || digit != 0) ++significant;
        if (significant > kMaxDigits) return *this;
        value = (value << 4) | static_cast<uint64_t>(digit);
    }
    value_ = value;
    return *this;
}

void AcDbHandle::getIntoAsciiBuffer(wchar_t* buffer, size_t bufferLength) const {
    static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
    if (buffer == nullptr || bufferLength == 0) return;
    wchar_t reversed[kMaxDigits];
    size_t count = 0;
    uint64_t rest = value_;
    // Digits come lowest first, so 0x2F is gathered as F, 2 and reversed below. The body runs once
    // even for zero, which gives "0".
    do {
        reversed[count++] = kDigits[rest & 0xF];
        rest >>= 4;
    } while (rest != 0);
    // A short buffer gets an empty string, since cut-off digits would name another handle; 17
    // characters are enough for any value.
    if (count + 1 > bufferLength) {
        buffer[0] = 0;
        return;
    }
    for (size_t i = 0; i < count; ++i) buffer[i] = reversed[count - 1 - i];
    buffer[count] = 0;
}
