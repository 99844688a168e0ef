#pragma once

#include <string>

namespace host_file {

// Writes bytes to a new file beside fileName and then renames it over
// fileName, so that a reader sees the old file or the whole new one. False
// when any step fails; the temporary file is then removed and fileName left
// as it was.
bool replaceAtomically(const wchar_t* fileName, const std::string& bytes);

// Sets bytes to the whole content of fileName; false when it cannot be read.
bool readWhole(const wchar_t* fileName, std::string& bytes);

}  // namespace host_file
