/*
 * Encodes wide paths as UTF-8, recording a last error on failure.
 */
#include "SystemPath.h"

#include "Utf8.h"
#include "WinError.h"

bool systemPath(const wchar_t* path, std::string& out) {
    if (utf8::encode(path, out)) return true;
    SetLastError(ERROR_INVALID_NAME);
    return false;
}
