#include "MemoryFile.h"

// Windows names no file that lives in memory only by a path a library can
// open, so none opens here.
MemoryFile::MemoryFile() : fd_(-1) {}

MemoryFile::~MemoryFile() = default;

std::string MemoryFile::path() const {
    return std::string();
}

bool MemoryFile::copyTo(const file_replace::Sink&) const {
    return false;
}

char* MemoryFile::scratchFolder() {
    return nullptr;
}
