#pragma once

#include <cstdint>

#include "FileApi.h"

// A file's bytes seen in memory without being copied: the system maps the file
// read-only (a file mapping and its view on Windows). POSIX maps none: another
// program may shorten a mapped file there, and the view would fault.
namespace file_mapping {

// The first size bytes (more than none) of file, a regular file open for
// reading, mapped read-only into memory; null, with the last error set, when
// the system maps no such view (a file shorter than size, one whose file system
// maps nothing, a system that lets a mapped file be shortened:
// ERROR_NOT_SUPPORTED). The view stays valid after file is closed, until unmap.
const char* mapForReading(HANDLE file, uint64_t size);

// Unmaps a view that mapForReading gave for size bytes.
void unmap(const char* view, uint64_t size) noexcept;

}  // namespace file_mapping
