/*
 * Holds an anonymous in-memory file for the object's lifetime, lends it out as a /proc path that
 * other code can open by name, and streams its bytes to a sink.
 */
#include "MemoryFile.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

MemoryFile::MemoryFile() : fd_(memfd_create("cadutil-xlsx", MFD_CLOEXEC)) {}

MemoryFile::~MemoryFile() {
    if (fd_ >= 0) close(fd_);
}

std::string MemoryFile::path() const {
    return "/proc/self/fd/" + std::to_string(fd_);
}

bool MemoryFile::copyTo(const file_replace::Sink& sink) const {
    char piece[1 << 16];
    for (off_t at = 0;;) {
        // Reads by explicit position, so the descriptor's own offset neither matters nor moves.
        const ssize_t count = pread(fd_, piece, sizeof piece, at);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return count == 0;
        if (!sink(piece, static_cast<size_t>(count))) return false;
        at += count;
    }
}

char* MemoryFile::scratchFolder() {
    static char memory[] = "/dev/shm";
    return access(memory, W_OK | X_OK) == 0 ? memory : nullptr;
}
