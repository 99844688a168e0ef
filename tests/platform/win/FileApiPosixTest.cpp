// What the file functions do where they are written on POSIX: the cases that
// have no counterpart on Windows (names Windows takes as they are, folders of
// the POSIX system) and the stand-in's refusal of what it does not implement.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "FaultLoop.h"
#include "FileApi.h"
#include "TempFolder.h"
#include "WinError.h"

namespace {

HANDLE createNew(const std::wstring& path) {
    return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(FileApiPosixTest, NamesWithoutASystemFormAndSystemFoldersFail) {
    EXPECT_EQ(createNew(L"/sys/cadutil-file"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(createNew(L"\xDC00"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
    EXPECT_FALSE(DeleteFileW(L"\xDC00"));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
}

TEST(FileApiPosixTest, UnsupportedArgumentsAreRefused) {
    TempFolder folder;
    std::wstring path = (folder / "f").wstring();
    auto refused = [](HANDLE handle) {
        return handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_INVALID_PARAMETER;
    };
    EXPECT_TRUE(refused(CreateFileW(path.c_str(), 0, 0, nullptr, OPEN_ALWAYS, 0, nullptr)));
    EXPECT_TRUE(refused(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, 99, 0, nullptr)));
    EXPECT_TRUE(
        refused(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0x2, nullptr)));
    EXPECT_TRUE(refused(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, INVALID_HANDLE_VALUE)));
    EXPECT_FALSE(std::filesystem::exists(folder / "f"));
    EXPECT_FALSE(MoveFileExW(path.c_str(), path.c_str(), 0x8));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// Opening a FIFO that has no writer, or no reader, does not wait for one; a
// FIFO or a device is told from a file by its type.
TEST(FileApiPosixTest, OpeningAFifoWaitsForNoOtherEnd) {
    TempFolder folder;
    const std::filesystem::path fifo = folder / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    HANDLE reading = CreateFileW(fifo.wstring().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reading, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileType(reading), FILE_TYPE_PIPE);
    CloseHandle(reading);
    EXPECT_EQ(
        CreateFileW(fifo.wstring().c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr),
        INVALID_HANDLE_VALUE);
    HANDLE device = CreateFileW(L"/dev/zero", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                0, nullptr);
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileType(device), FILE_TYPE_CHAR);
    CloseHandle(device);
}

// Every allocation of the path functions failed in turn: the call fails with
// ERROR_NOT_ENOUGH_MEMORY, as the system's do, and no exception leaves it.
TEST(FileApiPosixTest, RunningOutOfMemoryIsAFailureNotAnException) {
    TempFolder folder;
    std::wstring path = (folder / "f").wstring();
    std::wstring moved = (folder / "g").wstring();
    // Creates, names, moves, looks at and deletes a file; the last error of
    // the step that failed, or ERROR_SUCCESS.
    auto steps = [&]() -> DWORD {
        HANDLE file = createNew(path);
        if (file == INVALID_HANDLE_VALUE) return GetLastError();
        wchar_t name[4096];
        bool named = GetFinalPathNameByHandleW(file, name, 4096, FILE_NAME_NORMALIZED) != 0;
        DWORD error = GetLastError();
        CloseHandle(file);
        if (!named) return error;
        if (!MoveFileExW(path.c_str(), moved.c_str(), 0)) return GetLastError();
        if (GetFullPathNameW(moved.c_str(), 4096, name, nullptr) == 0) return GetLastError();
        if (GetFileAttributesW(moved.c_str()) == INVALID_FILE_ATTRIBUTES) return GetLastError();
        if (!DeleteFileW(moved.c_str())) return GetLastError();
        return ERROR_SUCCESS;
    };
    long points = fault_loop::walk("alloc.new", [&](fault_loop::FaultPoint& point) {
        std::filesystem::remove(folder / "f");
        std::filesystem::remove(folder / "g");
        DWORD error = ERROR_GEN_FAILURE;
        EXPECT_NO_THROW(error = point.run(steps));
        EXPECT_EQ(error, point.faulted() ? ERROR_NOT_ENOUGH_MEMORY : ERROR_SUCCESS);
    });
    EXPECT_GT(points, 0);
}

}  // namespace
