#pragma once

#include <string>

// The system's name for a wide path: its UTF-8 bytes. False, with the last
// error set to ERROR_INVALID_NAME, when the path is null or holds a value
// that has no UTF-8 form.
bool systemPath(const wchar_t* path, std::string& out);
