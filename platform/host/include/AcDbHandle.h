#pragma once

#include <cstddef>
#include <cstdint>

// The persistent name of an object inside its database: a 64-bit value, unique
// in the database and kept when the drawing is saved and opened again.
//
// Its text form is the value in upper-case hexadecimal digits without leading
// zeros ("0" for the null handle), at most 16 digits.
class AcDbHandle {
  public:
    // Characters of the longest text form, terminator included.
    static constexpr size_t kTextLength = 17;

    AcDbHandle() = default;
    explicit AcDbHandle(uint64_t value) : value_(value) {}
    // From the text form; see operator=.
    explicit AcDbHandle(const wchar_t* text) { *this = text; }

    // Reads hexadecimal digits of either case, leading zeros allowed. A null or
    // empty text, any other character, or more than 16 significant digits give
    // the null handle.
    AcDbHandle& operator=(const wchar_t* text);

    // Writes the text form into buffer, which holds bufferLength characters
    // (the host passes 256). A buffer too short for the text gets an empty
    // text; a zero length writes nothing.
    void getIntoAsciiBuffer(wchar_t* buffer, size_t bufferLength = 256) const;

    bool isNull() const { return value_ == 0; }
    uint64_t value() const { return value_; }

    AcDbHandle& operator++() {
        ++value_;
        return *this;
    }
    bool operator==(const AcDbHandle& other) const { return value_ == other.value_; }
    bool operator!=(const AcDbHandle& other) const { return value_ != other.value_; }
    bool operator<(const AcDbHandle& other) const { return value_ < other.value_; }

  private:
    uint64_t value_ = 0;
};
