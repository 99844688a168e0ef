#pragma once

#include <cstddef>
#include <cstdint>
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

// What reading a file came to.
enum class ReadOutcome { kRead, kNotOpened, kFolder, kNotAFile, kTooLarge, kFailed };

// Sets bytes to the content of fileName, a regular file, up to the size it
// had when opened: a file growing meanwhile is not followed. A folder, a
// device, a FIFO or a socket is refused at once, and so is a file of more than
// most bytes, before anything is read. bytes is empty unless kRead.
ReadOutcome readWhole(const wchar_t* fileName, uint64_t most, std::string& bytes);

}  // namespace host_file
