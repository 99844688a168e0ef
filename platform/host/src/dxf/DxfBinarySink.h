#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "HostFile.h"

// Takes the pieces of a drawing file in the text form, as the writer hands
// them (each ends with a whole group, its value's line end included), and
// hands each on to a sink in the binary form (dxf_binary), the sentinel first.
class DxfBinarySink {
  public:
    explicit DxfBinarySink(const host_file::Sink& sink) : sink_(sink) {}

    // False when the sink refused a piece, or a value does not fit the form
    // its code's kind takes in a binary file (unfit says so): a number kept
    // as text that does not read as one or is out of its size's range, a
    // chunk of more than 255 bytes or of text that is not hexadecimal, a
    // string holding a zero byte.
    bool operator()(const void* bytes, size_t count);
    bool unfit() const { return unfit_; }

    // Appends the binary form of text's groups (whole groups, as a piece
    // holds them) to out, on any thread; false when a value does not fit.
    static bool encode(std::string_view text, std::string& out);
    // Hands on bytes that encode made of a piece, fits when it returned
    // true: the same as handing on the piece, once a piece went this way.
    bool passEncoded(std::string_view bytes, bool fits);

  private:
    static bool encodeValue(int code, std::string_view value, std::string& out);

    const host_file::Sink& sink_;
    bool started_ = false;
    bool unfit_ = false;
    // The bytes made of a piece; their room serves the next.
    std::string out_;
};
