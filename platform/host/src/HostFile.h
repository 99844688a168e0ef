#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace host_file {

// Takes the next piece of a file's bytes; false when it could not be written.
using Sink = std::function<bool(const char* bytes, size_t count)>;

// Writes the bytes that produce hands to its sink, piece by piece, to a new
// file beside fileName and then renames it over fileName, so that a reader
// sees the old file or the whole new one. produce returns false when the
// sink refused a piece. False when any step fails; the temporary file is then
// removed and fileName left as it was.
bool replaceAtomically(const wchar_t* fileName, const std::function<bool(const Sink&)>& produce);

// Sets bytes to the whole content of fileName; false when it cannot be read.
bool readWhole(const wchar_t* fileName, std::string& bytes);

}  // namespace host_file
