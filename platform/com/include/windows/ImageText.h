#pragma once

#include <cstddef>
#include <string>

// The fields of a text that carries a stand-in server's model to another
// process in one automation string: a number is its digits and ';', a text
// its length, ':' and its characters as they are (a NUL or a lone surrogate
// among them), a tag one character. Written with the static members, read
// back from the image's start a field at a time.
class ImageText {
  public:
    static void putNumber(std::wstring& out, long number);
    static void putText(std::wstring& out, const std::wstring& text);

    // Reads image, which the reader does not copy.
    explicit ImageText(const std::wstring& image) : image_(image) {}

    bool atEnd() const { return at_ == image_.size(); }
    // Takes the next character when it is wanted.
    bool tag(wchar_t wanted);
    // False, with nothing certain taken, when the next field is not one.
    bool number(long& out);
    bool text(std::wstring& out);

  private:
    bool digits(long& out, wchar_t end);

    const std::wstring& image_;
    size_t at_ = 0;
};
