/*
 * Runs CFile against real files in a temporary folder and checks both the bytes left on disk and
 * the error reported. Errors arrive in two ways: Open answers false and fills in the exception
 * object it is handed, while the other calls throw a CFileException pointer, which a test catches
 * itself or reduces to its cause with fileErrorCause. Failures that a file system does not produce
 * on demand are armed by name through FaultSites just before the call they should hit. That
 * setting is shared by all tests, so the common fixture clears it after each one.
 */
#include <gtest/gtest.h>

#include <cwchar>
#include <fstream>
#include <string>

#include "CFile.h"
#include "CFileException.h"
#include "FaultSites.h"
#include "FileErrorCause.h"
#include "OpenFiles.h"
#include "TempFolder.h"
#include "WinError.h"

namespace {

std::wstring wide(const std::filesystem::path& path) {
    return path.wstring();
}

class CFileTest : public ::testing::Test {
  protected:
    // A fault armed by a test that stopped early would otherwise fire in a later test.
    void TearDown() override { FaultSites::reset(); }

    // Returns a temporary string: the pointer from c_str() is good only until the end of the full
    // expression, so callers use it directly as an argument.
    std::wstring pathOf(const std::string& name) const { return wide(folder / name); }

    TempFolder folder;
};

// One row of the mode table: the state before Open, the flags, and what must be left afterwards.
struct OpenCase {
    // Becomes the last part of the test's name, so it must be unique among the rows and hold only
    // letters, digits and underscores.
    const char* name;
    bool existing;
    unsigned flags;
    bool opens;
    const char* after;  // the file after writing "xy" (null: no file)
};

class CFileOpenTest : public CFileTest, public ::testing::WithParamInterface<OpenCase> {};

// Writing two bytes tells the modes apart. Over "abcdef", a truncating open leaves "xy", while a
// keeping one starts at position 0 and replaces only "ab", which gives "xycdef".
TEST_P(CFileOpenTest, ModesDecideCreationAndTruncation) {
    const OpenCase& c = GetParam();
    if (c.existing) TempFolder::write(folder / "f", "abcdef");
    CFile file;
    CFileException error;
    // An assertion, because the branches below rely on the file really being in the state that
    // c.opens tells.
    ASSERT_EQ(file.Open(pathOf("f").c_str(), c.flags, &error), c.opens);
    if (c.opens) {
        EXPECT_TRUE(file.IsOpen());
        EXPECT_EQ(file.GetFilePath(), pathOf("f").c_str());
        file.Write("xy", 2);
        file.Close();
        EXPECT_FALSE(file.IsOpen());
    } else {
        EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
        EXPECT_EQ(error.m_lOsError, ERROR_FILE_NOT_FOUND);
        EXPECT_EQ(error.m_strFileName, pathOf("f").c_str());
    }
    // A failed Open must not leave an empty file behind either.
    if (c.after == nullptr) {
        EXPECT_FALSE(std::filesystem::exists(folder / "f"));
    } else {
        EXPECT_EQ(TempFolder::read(folder / "f"), c.after);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, CFileOpenTest,
    ::testing::Values(
        OpenCase{"CreateTruncates", true, CFile::modeCreate | CFile::modeWrite, true, "xy"},
        OpenCase{"CreateMakesAMissingFile", false, CFile::modeCreate | CFile::modeWrite, true,
                 "xy"},
        OpenCase{"NoTruncateKeepsTheRest", true,
                 CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite, true, "xycdef"},
        OpenCase{"WriteAloneKeepsTheRest", true, CFile::modeWrite | CFile::shareDenyWrite, true,
                 "xycdef"},
        OpenCase{"WriteAloneNeedsTheFile", false, CFile::modeWrite | CFile::typeBinary, false,
                 nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

struct OpenFailure {
    const char* name;
    // An empty path and one that starts with a slash are the exceptions: they are passed on
    // unchanged.
    std::wstring path;  // relative names are in the test's folder
    int cause;
};

class CFileOpenFailureTest : public CFileTest, public ::testing::WithParamInterface<OpenFailure> {};

// Sets up a folder and a plain file as obstacles, then opens with modeCreate, so that a merely
// missing file cannot be the reason for the failure.
TEST_P(CFileOpenFailureTest, ReportsTheCauseByTheResult) {
    const OpenFailure& c = GetParam();
    std::filesystem::create_directory(folder / "folder");
    TempFolder::write(folder / "plain", "");
    // "missing/f" gets the test's folder in front. The empty name must stay empty: prefixed, it
    // would name the folder itself and test another failure.
    bool asGiven = c.path.empty() || c.path[0] == L'/';
    std::wstring path = asGiven ? c.path : wide(folder.path()) + L"/" + c.path;
    // Counted before the first Open and compared after it, so a handle kept by the failing path
    // shows up as a difference.
    int before = openHandles();
    CFile file;
    CFileException error;
    EXPECT_FALSE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite, &error));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(error.m_cause, c.cause);
    EXPECT_EQ(openHandles(), before);
    EXPECT_FALSE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));  // no error object
}

// An existing folder in the file's place is a refused access. A missing folder and a plain file
// used as a folder both count as a bad path.
INSTANTIATE_TEST_SUITE_P(
    Causes, CFileOpenFailureTest,
    ::testing::Values(OpenFailure{"Folder", L"folder", CFileException::accessDenied},
                      OpenFailure{"MissingFolder", L"missing/f", CFileException::badPath},
                      OpenFailure{"FileAsFolder", L"plain/g", CFileException::badPath},
                      OpenFailure{"EmptyName", L"", CFileException::badPath}),
    [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32
// A folder closed even to the superuser, the root folder by its POSIX name,
// and a name with no UTF-8 form, which Windows takes as it is.
INSTANTIATE_TEST_SUITE_P(
    PosixCauses, CFileOpenFailureTest,
    ::testing::Values(OpenFailure{"UnwritableFolder", L"/sys/cadutil-file",
                                  CFileException::accessDenied},
                      OpenFailure{"RootFolder", L"/", CFileException::accessDenied},
                      OpenFailure{"LoneSurrogate", L"\xD800", CFileException::badPath}),
    [](const auto& info) { return std::string(info.param.name); });
#endif

// The device can be opened but has no room for any write, so the error comes from Write and not
// from Open.
TEST_F(CFileTest, WriteToAFullDeviceThrowsDiskFull) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no device that is always full";
#endif
    CFile file;
    ASSERT_TRUE(file.Open(L"/dev/full", CFile::modeWrite));
    // Caught by hand, since fileErrorCause gives only the cause and the system error and file name
    // are checked too.
    try {
        file.Write("x", 1);
        FAIL() << "no exception";
    } catch (CFileException* error) {
        EXPECT_EQ(error->m_cause, CFileException::diskFull);
        EXPECT_EQ(error->m_lOsError, ERROR_DISK_FULL);
        EXPECT_EQ(error->m_strFileName, L"/dev/full");
        // The exception is thrown as a pointer and belongs to whoever catches it; its members must
        // be read before this call.
        error->Delete();
    }
    // A failed write leaves the file open; closing it remains the owner's task.
    EXPECT_TRUE(file.IsOpen());
}

TEST_F(CFileTest, InjectedWriteFailureHitsTheChosenCall) {
    CFile file;
    ASSERT_TRUE(file.Open(pathOf("f").c_str(), CFile::modeCreate | CFile::modeWrite));
    // The count starts here: "ab" is the first write and passes, "cd" is the second and fails.
    FaultSites::failAt("file.write", 2, FaultSites::Mode::once, ERROR_IO_DEVICE);
    file.Write("ab", 2);
    EXPECT_EQ(fileErrorCause([&] { file.Write("cd", 2); }), CFileException::hardIO);
    file.Write("ef", 2);  // the fault fired once
    file.Close();
    // The failed write left neither its bytes nor a gap, so "ef" follows "ab" directly.
    EXPECT_EQ(TempFolder::read(folder / "f"), "abef");
}

TEST_F(CFileTest, FailingCloseStillReleasesTheFile) {
    CFile file;
    ASSERT_TRUE(file.Open(pathOf("f").c_str(), CFile::modeCreate | CFile::modeWrite));
    file.Write("ab", 2);
    FaultSites::failAt("file.close", 1, FaultSites::Mode::once, ERROR_IO_DEVICE);
    EXPECT_EQ(fileErrorCause([&] { file.Close(); }), CFileException::hardIO);
    EXPECT_FALSE(file.IsOpen());
    // Asks about the path and not the object, which could report itself closed while still holding
    // the handle.
    EXPECT_FALSE(isOpenHere(folder / "f"));
    // Here -1 means that nothing was thrown: closing a closed file is allowed.
    EXPECT_EQ(fileErrorCause([&] { file.Close(); }), -1);  // nothing left to close
}

TEST_F(CFileTest, DestructorClosesQuietly) {
    // Armed before the file exists, so that the close made by the destructor is the first one to
    // meet it. An exception leaving the destructor would end the whole test program.
    FaultSites::failAt("file.close", 1, FaultSites::Mode::once, ERROR_IO_DEVICE);
    {
        CFile file;
        ASSERT_TRUE(file.Open(pathOf("f").c_str(), CFile::modeCreate | CFile::modeWrite));
        EXPECT_TRUE(isOpenHere(folder / "f"));
    }
    EXPECT_FALSE(isOpenHere(folder / "f"));
}

TEST_F(CFileTest, SetLengthCutsAndExtendsWithZeros) {
    TempFolder::write(folder / "f", "abcdef");
    CFile file;
    // Shared, so that the file can be read while it is open.
    ASSERT_TRUE(file.Open(pathOf("f").c_str(), CFile::modeWrite | CFile::shareDenyNone));
    // The file is read back before Close, which shows that the cut takes effect at once.
    file.SetLength(2);
    EXPECT_EQ(TempFolder::read(folder / "f"), "ab");
    file.SetLength(4);
    file.Close();
    // The length is given explicitly: without it the string would end at the first zero and equal
    // "ab".
    EXPECT_EQ(TempFolder::read(folder / "f"), std::string("ab\0\0", 4));
    EXPECT_EQ(fileErrorCause([&] { file.SetLength(0); }), CFileException::invalidFile);
}

TEST_F(CFileTest, WriteWithoutAFileThrowsInvalidFile) {
    CFile file;
    EXPECT_EQ(fileErrorCause([&] { file.Write("x", 1); }), CFileException::invalidFile);
}

// POSIX rename silently replaces an existing target, so the refusal has to be checked on both
// files' contents and not only by the error.
TEST_F(CFileTest, RenameTakesAFreeNameAndRefusesATakenOne) {
    TempFolder::write(folder / "old", "new content");
    TempFolder::write(folder / "target", "old content");
    EXPECT_EQ(
        fileErrorCause([&] { CFile::Rename(pathOf("old").c_str(), pathOf("target").c_str()); }),
        CFileException::OsErrorToException(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(TempFolder::read(folder / "old"), "new content");
    EXPECT_EQ(TempFolder::read(folder / "target"), "old content");
    CFile::Rename(pathOf("old").c_str(), pathOf("free").c_str());
    // The whole set of names is compared, which also shows that "old" is gone.
    EXPECT_EQ(folder.names(), (std::set<std::string>{"free", "target"}));
    EXPECT_EQ(TempFolder::read(folder / "free"), "new content");
}

// Real failures come first, then injected ones. The injected faults must leave "a" untouched,
// since each following step works on it again.
TEST_F(CFileTest, RenameAndRemoveThrowTheirFailures) {
    TempFolder::write(folder / "a", "a");
    // Gives Remove a folder that is not empty, which it must refuse.
    std::filesystem::create_directories(folder / "full/inside");
    EXPECT_EQ(
        fileErrorCause([&] { CFile::Rename(pathOf("missing").c_str(), pathOf("b").c_str()); }),
        CFileException::fileNotFound);
    EXPECT_EQ(fileErrorCause([&] { CFile::Remove(pathOf("missing").c_str()); }),
              CFileException::fileNotFound);
    EXPECT_EQ(fileErrorCause([&] { CFile::Remove(pathOf("full").c_str()); }),
              CFileException::accessDenied);
    FaultSites::failAt("file.rename", 1, FaultSites::Mode::once, ERROR_IO_DEVICE);
    EXPECT_EQ(fileErrorCause([&] { CFile::Rename(pathOf("a").c_str(), pathOf("b").c_str()); }),
              CFileException::hardIO);
    FaultSites::failAt("file.remove", 1, FaultSites::Mode::once, ERROR_IO_DEVICE);
    EXPECT_EQ(fileErrorCause([&] { CFile::Remove(pathOf("a").c_str()); }), CFileException::hardIO);
    EXPECT_EQ(TempFolder::read(folder / "a"), "a");
    // The fault was armed for one call only, so this removal is a real one.
    CFile::Remove(pathOf("a").c_str());
    EXPECT_FALSE(std::filesystem::exists(folder / "a"));
}

TEST_F(CFileTest, ErrorMessageNamesTheCauseAndTheFile) {
    wchar_t message[1024];
    CFileException notFound(CFileException::fileNotFound, ERROR_FILE_NOT_FOUND, L"C:/a.txt");
    EXPECT_TRUE(notFound.GetErrorMessage(message, 1024));
    EXPECT_STREQ(message, L"C:/a.txt was not found.");
    // Without a file name the message says "an unnamed file" in its place.
    EXPECT_TRUE(CFileException(CFileException::diskFull).GetErrorMessage(message, 1024));
    EXPECT_STREQ(message, L"The disk is full: an unnamed file could not be written.");

    // A long name is cut to the buffer, terminator included.
    std::wstring longName(2000, L'n');
    CFileException accessDenied(CFileException::accessDenied, ERROR_ACCESS_DENIED,
                                longName.c_str());
    EXPECT_TRUE(accessDenied.GetErrorMessage(message, 1024));
    // 1024 places less one for the terminator.
    EXPECT_EQ(std::wcslen(message), 1023u);
    // "Access to " has ten characters and the eleventh is the name's first, so the cut took the
    // end of the text and not its beginning.
    EXPECT_EQ(std::wstring(message, 11), L"Access to n");
    EXPECT_FALSE(accessDenied.GetErrorMessage(nullptr, 1024));
}

// All three arguments must arrive in the thrown object unchanged.
TEST_F(CFileTest, ThrowFunctionRaisesTheGivenError) {
    try {
        AfxThrowFileException(CFileException::sharingViolation, ERROR_SHARING_VIOLATION, L"f");
        ADD_FAILURE() << "no exception";
    } catch (CFileException* error) {
        EXPECT_EQ(error->m_cause, CFileException::sharingViolation);
        EXPECT_EQ(error->m_lOsError, ERROR_SHARING_VIOLATION);
        EXPECT_EQ(error->m_strFileName, L"f");
        error->Delete();
    }
}

}  // namespace
