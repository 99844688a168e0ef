// What the file functions do where they are written on POSIX: the cases that
// have no counterpart on Windows (names Windows takes as they are, folders of
// the POSIX system) and the stand-in's refusal of what it does not implement.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace
