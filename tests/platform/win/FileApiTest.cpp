#include <gtest/gtest.h>

#include <string>

#include "TempFolder.h"
#include "FileApi.h"
#include "WinError.h"

namespace {

class FileApiTest : public ::testing::Test {
  protected:
    std::wstring pathOf(const std::string& name) const { return (folder / name).wstring(); }

    HANDLE createNew(const std::wstring& path) const {
        return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    }

    TempFolder folder;
};

TEST_F(FileApiTest, CreateNewMakesAnEmptyFileOnlyOnce) {
    HANDLE handle = createNew(pathOf("f"));
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    EXPECT_NE(handle, nullptr);
    EXPECT_TRUE(CloseHandle(handle));
    EXPECT_EQ(TempFolder::read(folder / "f"), "");

    TempFolder::write(folder / "f", "kept");
    EXPECT_EQ(createNew(pathOf("f")), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    EXPECT_EQ(TempFolder::read(folder / "f"), "kept");
}

struct CreateFailure {
    const char* name;
    std::wstring path;  // relative names are in the test's folder
    DWORD error;
};

class CreateFailureTest : public FileApiTest,
                          public ::testing::WithParamInterface<CreateFailure> {};

TEST_P(CreateFailureTest, SetsTheLastError) {
    const CreateFailure& c = GetParam();
    std::filesystem::create_directory(folder / "folder");
    bool asGiven = c.path.empty() || c.path[0] == L'/';
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(createNew(asGiven ? c.path : pathOf("") + c.path), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, CreateFailureTest,
    ::testing::Values(CreateFailure{"MissingFolder", L"missing/f", ERROR_FILE_NOT_FOUND},
                      CreateFailure{"ExistingFolder", L"folder", ERROR_FILE_EXISTS},
                      CreateFailure{"UnwritableFolder", L"/sys/cadutil-file", ERROR_ACCESS_DENIED},
                      CreateFailure{"EmptyName", L"", ERROR_FILE_NOT_FOUND},
                      CreateFailure{"LoneSurrogate", L"\xDC00", ERROR_INVALID_NAME}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileApiTest, UnsupportedArgumentsAreRefused) {
    std::wstring path = pathOf("f");
    auto refused = [](HANDLE handle) {
        return handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_INVALID_PARAMETER;
    };
    EXPECT_TRUE(
        refused(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_ALWAYS, 0, nullptr)));
    EXPECT_TRUE(refused(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, 99, 0, nullptr)));
    EXPECT_TRUE(
        refused(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0x2, nullptr)));
    EXPECT_TRUE(refused(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, INVALID_HANDLE_VALUE)));
    EXPECT_FALSE(std::filesystem::exists(folder / "f"));
}

TEST_F(FileApiTest, DispositionsOpenOrTruncateExistingFiles) {
    TempFolder::write(folder / "f", "abc");
    std::wstring path = pathOf("f");
    HANDLE opened = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(opened, INVALID_HANDLE_VALUE);
    CloseHandle(opened);
    EXPECT_EQ(TempFolder::read(folder / "f"), "abc");
    HANDLE emptied =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, 0, nullptr);
    ASSERT_NE(emptied, INVALID_HANDLE_VALUE);
    CloseHandle(emptied);
    EXPECT_EQ(TempFolder::read(folder / "f"), "");
    EXPECT_EQ(
        CreateFileW(pathOf("g").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr),
        INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(FileApiTest, CloseHandleRefusesHandlesThatNameNoFile) {
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(CloseHandle(nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
