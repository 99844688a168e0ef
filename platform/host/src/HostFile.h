#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "FileContent.h"
#include "FileReplace.h"

namespace host_file {

// Takes the next piece of a file's bytes; false when it could not be written.
using Sink = file_replace::Sink;

// Replaces the file fileName names with the bytes that produce hands to its
// sink, piece by piece, as every save replaces a file (file_replace::
// replaceFile: a link is followed, the file keeps its mode, owner and group,
// a file with other names is written in place, anything that is not a file
// is refused). produce returns false when the sink refused a piece. False
// when any step fails; running out of memory is thrown as std::bad_alloc. No
// new file is left beside fileName on any path.
bool replaceWhole(const wchar_t* fileName, const file_replace::Content& produce);

// What reading a file came to.
enum class ReadOutcome { kRead, kNotOpened, kFolder, kNotAFile, kTooLarge, kFailed };

// Sets content to the bytes of fileName, a regular file, up to the size it
// had when opened: a file growing meanwhile is not followed. A folder, a
// device, a FIFO or a socket is refused at once, and so is a file of more than
// most bytes, before anything is read. The file is mapped into memory where
// the system maps it, read into a copy elsewhere. content is empty unless
// kRead.
ReadOutcome readWhole(const wchar_t* fileName, uint64_t most, FileContent& content);

}  // namespace host_file
