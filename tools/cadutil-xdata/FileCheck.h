#pragma once

#include <string>

// Whether a drawing file can be read, asked of the system before the reader
// takes it, so that a person learns the system's reason when it cannot.
class FileCheck {
  public:
    // Empty when file opens for reading and gives its first byte (or none,
    // being empty); else what stops it: "the file does not exist", or "the
    // file cannot be read: " and the system's reason. Never blocks, not even
    // on a pipe with no writer.
    static std::wstring whyUnreadable(const std::wstring& file);
};
