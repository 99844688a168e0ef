#include "FileMapping.h"

namespace file_mapping {

const char* mapForReading(HANDLE file, uint64_t size) {
    // The view keeps the mapping alive, so its handle is closed at once.
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (mapping == nullptr) return nullptr;
    const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, static_cast<SIZE_T>(size));
    const DWORD error = GetLastError();
    CloseHandle(mapping);
    SetLastError(error);
    return static_cast<const char*>(view);
}

void unmap(const char* view, uint64_t) noexcept {
    UnmapViewOfFile(view);
}

}  // namespace file_mapping
