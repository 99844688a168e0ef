#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// What the process holds open, asked of the system in its own way.
#ifdef _WIN32
#include <windows.h>

// Number of handles the process holds: the handle values (multiples of four)
// that name an object. Asked value by value, as Wine does not count them.
inline int openHandles() {
    constexpr std::uintptr_t kHighestHandle = 0x4000;
    int count = 0;
    for (std::uintptr_t value = 4; value <= kHighestHandle; value += 4) {
        DWORD flags = 0;
        count += GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags) ? 1 : 0;
    }
    return count;
}

// True when a handle of the process (or another) has file open: a request to
// open it with no sharing is then refused.
inline bool isOpenHere(const std::wstring& file) {
    HANDLE probe = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
    CloseHandle(probe);
    return false;
}
#else
#include <dirent.h>
#include <unistd.h>

#include <climits>

// Number of descriptors the process holds.
inline int openHandles() {
    int count = 0;
    DIR* folder = opendir("/proc/self/fd");
    while (dirent* entry = readdir(folder)) count += entry->d_name[0] != '.';
    closedir(folder);
    return count;
}

// True when the process holds a descriptor for file.
inline bool isOpenHere(const std::filesystem::path& file) {
    const std::string name = file.string();
    bool found = false;
    DIR* folder = opendir("/proc/self/fd");
    while (dirent* entry = readdir(folder)) {
        std::string link = std::string("/proc/self/fd/") + entry->d_name;
        char target[PATH_MAX];
        ssize_t length = readlink(link.c_str(), target, sizeof target);
        found = found || (length > 0 && std::string(target, static_cast<size_t>(length)) == name);
    }
    closedir(folder);
    return found;
}
#endif
