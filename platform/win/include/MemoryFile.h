#pragma once

#include <string>

#include "FileReplace.h"

// A file that lives in memory only, named by a path of the system's, for a
// library that writes to a path: what it writes there never meets a disk, and
// is read back from the start. Only Linux makes such a file; elsewhere none
// opens (isOpen is false).
class MemoryFile {
  public:
    MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    ~MemoryFile();

    bool isOpen() const { return fd_ >= 0; }
    // The path the file is opened by while this object lives.
    std::string path() const;
    // Hands what the file holds to sink, from its start; false when reading
    // fails or sink refuses.
    bool copyTo(const file_replace::Sink& sink) const;

    // The system's folder in memory for scratch files, where a process may
    // write in it; else null.
    static char* scratchFolder();

  private:
    int fd_;
};
