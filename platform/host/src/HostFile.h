#pragma once

#include <string>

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

// Sets bytes to the whole content of fileName; false when it cannot be read.
bool readWhole(const wchar_t* fileName, std::string& bytes);

}  // namespace host_file
