/*
 * Checks the Win32 file functions from creating a file to deleting it, with the same expectations
 * on each platform except for mapping. The fixture gives each test a TempFolder, whose own helpers
 * prepare files and read them back, so the functions under test do not vouch for themselves.
 * Failures are told by the return value together with GetLastError, which is read straight after
 * the call, before another one can change it. Handles are closed before a file's contents are
 * compared.
 */
#include <gtest/gtest.h>

#include <string>

#include "FileApi.h"
#include "FileMapping.h"
#include "TempFolder.h"
#include "WinError.h"

namespace {

class FileApiTest : public ::testing::Test {
  protected:
    std::wstring pathOf(const std::string& name) const { return (folder / name).wstring(); }

    // CREATE_NEW fails if the name is taken, so a valid handle from here means that this call made
    // the file.
    HANDLE createNew(const std::wstring& path) const {
        return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    }

    // The share mode of 0 keeps others from opening the file while the handle is open, so it has
    // to be closed before the next open. TRUNCATE_EXISTING needs the write access asked for here.
    HANDLE openExisting(const std::wstring& path, DWORD disposition = OPEN_EXISTING) const {
        return CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition, 0, nullptr);
    }

    TempFolder folder;
};

TEST_F(FileApiTest, CreateNewMakesAnEmptyFileOnlyOnce) {
    HANDLE handle = createNew(pathOf("f"));
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    // CreateFileW reports failure as INVALID_HANDLE_VALUE, so the check above does not rule out
    // null.
    EXPECT_NE(handle, nullptr);
    EXPECT_TRUE(CloseHandle(handle));
    EXPECT_EQ(TempFolder::read(folder / "f"), "");

    // Contents are put in first, to show that the refused call has not emptied the file.
    TempFolder::write(folder / "f", "kept");
    EXPECT_EQ(createNew(pathOf("f")), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    EXPECT_EQ(TempFolder::read(folder / "f"), "kept");
}

struct CreateFailure {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must differ between cases.
    const char* name;
    std::wstring path;  // in the test's folder
    DWORD error;
};

class CreateFailureTest : public FileApiTest,
                          public ::testing::WithParamInterface<CreateFailure> {};

// The module tells a taken name (try another) from every other failure.
TEST_P(CreateFailureTest, SetsTheLastError) {
    const CreateFailure& c = GetParam();
    std::filesystem::create_directory(folder / "folder");
    // Clears what an earlier call left behind, so the error compared below has to come from
    // createNew.
    SetLastError(ERROR_SUCCESS);
    // The case's path is appended as plain text, so pathOf with an empty name has to end in a
    // separator.
    EXPECT_EQ(createNew(pathOf("") + c.path), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, CreateFailureTest,
    ::testing::Values(CreateFailure{"MissingFolder", L"missing/f", ERROR_PATH_NOT_FOUND},
                      CreateFailure{"ExistingFolder", L"folder", ERROR_FILE_EXISTS}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileApiTest, EmptyNameAndFolderDoNotOpen) {
    EXPECT_EQ(createNew(L""), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    std::filesystem::create_directory(folder / "folder");
    // A folder gives ERROR_ACCESS_DENIED when opened as an existing file, but ERROR_FILE_EXISTS
    // when CREATE_NEW meets it, as in the cases above.
    EXPECT_EQ(openExisting(pathOf("folder")), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(FileApiTest, DispositionsOpenOrTruncateExistingFiles) {
    TempFolder::write(folder / "f", "abc");
    HANDLE opened = openExisting(pathOf("f"));
    ASSERT_NE(opened, INVALID_HANDLE_VALUE);
    CloseHandle(opened);
    EXPECT_EQ(TempFolder::read(folder / "f"), "abc");
    HANDLE emptied = openExisting(pathOf("f"), TRUNCATE_EXISTING);
    ASSERT_NE(emptied, INVALID_HANDLE_VALUE);
    CloseHandle(emptied);
    EXPECT_EQ(TempFolder::read(folder / "f"), "");
    // The folder is there and only the file is missing, hence not ERROR_PATH_NOT_FOUND.
    EXPECT_EQ(openExisting(pathOf("g")), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(FileApiTest, WritesAtThePositionAndEndsTheFileThere) {
    HANDLE file = createNew(pathOf("f"));
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, "abcdef", 6, &written, nullptr));
    EXPECT_EQ(written, 6u);
    LARGE_INTEGER distance;
    distance.QuadPart = 2;
    LARGE_INTEGER position;
    ASSERT_TRUE(SetFilePointerEx(file, distance, &position, FILE_BEGIN));
    EXPECT_EQ(position.QuadPart, 2);
    // Cuts "abcdef" at position 2, leaving "ab".
    ASSERT_TRUE(SetEndOfFile(file));
    // Position 4 is past the end of the two bytes left. Moving there changes nothing yet;
    // SetEndOfFile then lengthens the file to 4 bytes, and "z" lands at offset 4.
    distance.QuadPart = 4;
    ASSERT_TRUE(SetFilePointerEx(file, distance, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(file));
    ASSERT_TRUE(WriteFile(file, "z", 1, &written, nullptr));
    ASSERT_TRUE(CloseHandle(file));
    // The length is given because the literal holds zero bytes, at which the string would
    // otherwise end after "ab".
    EXPECT_EQ(TempFolder::read(folder / "f"), std::string("ab\0\0z", 5));
}

// A file is read from its position, a piece at a time, to its end, where a
// read gives nothing; its size is that of the whole.
TEST_F(FileApiTest, ReadsFromThePositionToTheEndAndTellsTheSize) {
    TempFolder::write(folder / "f", "abcdef");
    HANDLE file = CreateFileW(pathOf("f").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size{};
    ASSERT_TRUE(GetFileSizeEx(file, &size));
    EXPECT_EQ(size.QuadPart, 6);
    EXPECT_EQ(GetFileType(file), FILE_TYPE_DISK);
    char bytes[8] = {};
    DWORD read = 0;
    // Of six bytes the first read takes four. The second asks for eight and gets the two that
    // remain, and the third succeeds with a count of 0, which is how the end of the file is told
    // from an error. The buffer is not terminated, so each string is built from the count.
    ASSERT_TRUE(ReadFile(file, bytes, 4, &read, nullptr));
    EXPECT_EQ(std::string(bytes, read), "abcd");
    ASSERT_TRUE(ReadFile(file, bytes, sizeof bytes, &read, nullptr));
    EXPECT_EQ(std::string(bytes, read), "ef");
    ASSERT_TRUE(ReadFile(file, bytes, sizeof bytes, &read, nullptr));
    EXPECT_EQ(read, 0u);
    ASSERT_TRUE(CloseHandle(file));
}

// On Windows a mapped view shows the file's first bytes, as many as asked,
// and outlives the handle it was made from; a view longer than the file is
// refused. POSIX maps none, since another program could shorten the file
// under the view there.
TEST_F(FileApiTest, AFileIsMappedForReadingAsFarAsAskedOnWindowsOnly) {
    TempFolder::write(folder / "f", "0123456789");
    HANDLE file = CreateFileW(pathOf("f").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const char* whole = file_mapping::mapForReading(file, 10);
#ifndef _WIN32
    EXPECT_EQ(whole, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    EXPECT_TRUE(CloseHandle(file));
#else
    const char* start = file_mapping::mapForReading(file, 4);
    // One byte more than the file holds.
    EXPECT_EQ(file_mapping::mapForReading(file, 11), nullptr);
    // Closed before the views are read, to show that they do not depend on the handle, and before
    // the assertions that could leave the test early.
    ASSERT_TRUE(CloseHandle(file));
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(std::string(whole, 10), "0123456789");
    EXPECT_EQ(std::string(start, 4), "0123");
    // Each view is given back with the length it was mapped with.
    file_mapping::unmap(whole, 10);
    file_mapping::unmap(start, 4);
#endif
}

TEST_F(FileApiTest, MoveReplacesOnlyWhenAsked) {
    TempFolder::write(folder / "new", "new");
    TempFolder::write(folder / "target", "old");
    // The refused move must leave the source in place too, since the next call moves it again,
    // this time with leave to replace.
    EXPECT_FALSE(MoveFileExW(pathOf("new").c_str(), pathOf("target").c_str(), 0));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(TempFolder::read(folder / "target"), "old");
    ASSERT_TRUE(
        MoveFileExW(pathOf("new").c_str(), pathOf("target").c_str(), MOVEFILE_REPLACE_EXISTING));
    // The whole folder is compared, so a source left behind or a stray temporary file would show.
    EXPECT_EQ(folder.names(), std::set<std::string>{"target"});
    EXPECT_EQ(TempFolder::read(folder / "target"), "new");
    EXPECT_FALSE(MoveFileExW(pathOf("missing").c_str(), pathOf("other").c_str(), 0));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(FileApiTest, DeleteRemovesFilesNotFolders) {
    TempFolder::write(folder / "f", "x");
    std::filesystem::create_directory(folder / "folder");
    EXPECT_TRUE(DeleteFileW(pathOf("f").c_str()));
    // The same name again: the error shows that the first call really removed the file.
    EXPECT_FALSE(DeleteFileW(pathOf("f").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(DeleteFileW(pathOf("folder").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(folder.names(), std::set<std::string>{"folder"});
}

TEST_F(FileApiTest, NullHandleIsRefused) {
    EXPECT_FALSE(CloseHandle(nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    DWORD written = 0;
    // The other arguments are valid, so the null handle is the one reason to fail.
    EXPECT_FALSE(WriteFile(nullptr, "x", 1, &written, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
