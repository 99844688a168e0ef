#pragma once

#include <string>
#include <string_view>
#include <vector>

// The least a reader of a text file does: the whole file read into memory and
// split into its lines (without their LF or CRLF ends). The baseline that
// opening a drawing is held against.
class LineSplit {
  public:
    // False when the file cannot be read.
    bool read(const char* path);

    const std::vector<std::string_view>& lines() const { return lines_; }

  private:
    std::string bytes_;
    std::vector<std::string_view> lines_;
};
