// What the module and the class library rely on from the system's files:
// renames that refuse or replace a name, the replace of a file by another,
// the sharing that handles of one file allow each other, and files made from
// a template. Run against the stand-in here and against the system on
// Windows.

#if defined(_WIN32)
#include <windows.h>
#else
#include "FileApi.h"
#include "WinError.h"
#endif

#include <gtest/gtest.h>

#include <string>

#include "TempFolder.h"

namespace {

// Grants other handles reading, writing and deletion alike, so when an open with this mode is
// refused for sharing, the cause is the access it asks for against what the earlier handle shares.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// GoogleTest constructs the fixture anew for each test, so no case works in a folder object that
// another has used, and a case may compare the whole set of names left in it.
class FileContract : public ::testing::Test {
  protected:
    std::wstring pathOf(const std::string& name) const { return (folder / name).wstring(); }
    std::string contentOf(const std::string& name) const { return TempFolder::read(folder / name); }
    void write(const std::string& name, const std::string& bytes) const {
        TempFolder::write(folder / name, bytes);
    }

    // Failure comes back as INVALID_HANDLE_VALUE, not null, with the reason in the last error. The
    // caller closes a handle it gets.
    HANDLE open(const std::string& name, DWORD access, DWORD shareMode,
                DWORD disposition = OPEN_EXISTING, HANDLE templateFile = nullptr) const {
        return CreateFileW(pathOf(name).c_str(), access, shareMode, nullptr, disposition,
                           FILE_ATTRIBUTE_NORMAL, templateFile);
    }

    // The last error of a call that failed, or ERROR_SUCCESS when it did not.
    template <class Call>
    static DWORD failureOf(Call call) {
        // A successful call need not reset the last error, and a failing one might not set it.
        // Clearing it first keeps a code left by an earlier call from being taken for this one's.
        SetLastError(ERROR_SUCCESS);
        return call() ? ERROR_SUCCESS : GetLastError();
    }

    TempFolder folder;
};

TEST_F(FileContract, MoveFileRefusesATakenNameAndMoveFileExReplacesIt) {
    // The two contents differ, so that reading a name afterwards tells which file is behind it.
    write("a", "new");
    write("b", "old");
    EXPECT_EQ(failureOf([&] { return MoveFileW(pathOf("a").c_str(), pathOf("b").c_str()); }),
              ERROR_ALREADY_EXISTS);
    // With no flags, MoveFileExW has to refuse a taken name just as MoveFileW does; only
    // MOVEFILE_REPLACE_EXISTING below changes the answer.
    EXPECT_EQ(failureOf([&] { return MoveFileExW(pathOf("a").c_str(), pathOf("b").c_str(), 0); }),
              ERROR_ALREADY_EXISTS);
    EXPECT_EQ(contentOf("a"), "new");
    EXPECT_EQ(contentOf("b"), "old");
    EXPECT_EQ(failureOf([&] { return MoveFileW(pathOf("none").c_str(), pathOf("c").c_str()); }),
              ERROR_FILE_NOT_FOUND);

    EXPECT_EQ(failureOf([&] {
                  return MoveFileExW(pathOf("a").c_str(), pathOf("b").c_str(),
                                     MOVEFILE_REPLACE_EXISTING);
              }),
              ERROR_SUCCESS);
    // The whole set is compared, which shows both that the source name is gone and that the
    // replace left nothing else behind.
    EXPECT_EQ(folder.names(), std::set<std::string>{"b"});
    EXPECT_EQ(contentOf("b"), "new");
    EXPECT_EQ(failureOf([&] { return MoveFileW(pathOf("b").c_str(), pathOf("c").c_str()); }),
              ERROR_SUCCESS);
    EXPECT_EQ(contentOf("c"), "new");
}

// The Windows replace puts a new file in an old one's place with ReplaceFileW.
TEST_F(FileContract, ReplaceFileTakesTheOldFilesPlaceUnlessItIsMissingOrOpen) {
#if defined(_WIN32)
    write("target", "old");
    write("new", "new");
    // Reading and writing are shared but deletion is not, and that is what makes the replace of
    // this file fail while the handle is open.
    HANDLE held = open("target", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(failureOf([&] {
                  return ReplaceFileW(pathOf("target").c_str(), pathOf("new").c_str(), nullptr,
                                      REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
              }),
              ERROR_SHARING_VIOLATION);
    CloseHandle(held);
    // Both stay as they were (Wine leaves a file of its own beside them, which
    // the module's replace does not rely on: it refuses a file held open first).
    EXPECT_EQ(contentOf("target"), "old");
    EXPECT_EQ(contentOf("new"), "new");

    EXPECT_EQ(failureOf([&] {
                  return ReplaceFileW(pathOf("target").c_str(), pathOf("new").c_str(), nullptr,
                                      REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
              }),
              ERROR_SUCCESS);
    // Only this name is looked for, not the whole set, because the refused replace above may have
    // left a further file in the folder.
    EXPECT_EQ(folder.names().count("new"), 0u);
    EXPECT_EQ(contentOf("target"), "new");

    write("new", "newer");
    // Unlike a replacing move, ReplaceFileW needs a file to replace: with no target it fails, and
    // the new file stays under its own name.
    EXPECT_EQ(failureOf([&] {
                  return ReplaceFileW(pathOf("missing").c_str(), pathOf("new").c_str(), nullptr,
                                      REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
              }),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(contentOf("new"), "newer");
#else
    GTEST_SKIP() << "the stand-in has no ReplaceFileW: its replace renames over the old file, "
                    "which the MoveFileExW cases hold to the system";
#endif
}

// The held fields describe the first handle, the others the second. An open succeeds only if
// heldShare admits access and shareMode admits heldAccess. A held reader sharing only reading
// refuses a writer by the first test; a held writer sharing both is refused to a reader that
// shares only reading by the second.
struct SharingCase {
    const char* name;
    DWORD heldAccess;
    DWORD heldShare;
    DWORD access;
    DWORD shareMode;
    bool opens;
};

class FileSharingContract : public FileContract,
                            public ::testing::WithParamInterface<SharingCase> {};

TEST_P(FileSharingContract, AnOpenMustSuitTheHandlesAlreadyOpen) {
    const SharingCase& c = GetParam();
    write("file", "content");
    HANDLE held = open("file", c.heldAccess, c.heldShare);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    SetLastError(ERROR_SUCCESS);
    HANDLE second = open("file", c.access, c.shareMode);
    // Read before the handles are closed, since CloseHandle may change the last error.
    const DWORD error = GetLastError();
    if (second != INVALID_HANDLE_VALUE) CloseHandle(second);
    CloseHandle(held);
    EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.opens);
    if (!c.opens) {
        EXPECT_EQ(error, ERROR_SHARING_VIOLATION);
    }
}

constexpr DWORD kRead = GENERIC_READ;
constexpr DWORD kWrite = GENERIC_WRITE;
constexpr DWORD kShareRead = FILE_SHARE_READ;
constexpr DWORD kShareReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;

// In the query rows an access of 0 neither reads nor writes, so it conflicts with no share mode,
// and its own share mode of 0 shuts nobody out. The name of a row becomes part of the test's name,
// so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileSharingContract,
    ::testing::Values(
        SharingCase{"ReadersThatShareReading", kRead, kShareRead, kRead, kShareRead, true},
        SharingCase{"ReaderThatSharesNothing", kRead, 0, kRead, kShareReadWrite, false},
        SharingCase{"ReaderAfterOneThatSharesNothing", kRead, kShareRead, kRead, 0, false},
        SharingCase{"WriterBesideAReaderThatSharesReading", kRead, kShareRead, kWrite,
                    kShareReadWrite, false},
        SharingCase{"WriterBesideAReaderThatSharesWriting", kRead, kShareReadWrite, kWrite,
                    kShareRead, true},
        SharingCase{"ReaderBesideAWriterItDoesNotShareWith", kWrite, kShareReadWrite, kRead,
                    kShareRead, false},
        SharingCase{"WriterBesideAQueryHandle", 0, 0, kWrite, 0, true},
        SharingCase{"QueryHandleBesideAWriter", kWrite, 0, 0, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileContract, AFileHeldOpenIsNeitherEmptiedDeletedMovedNorReplaced) {
    write("held", "content");
    write("other", "other");
    HANDLE held = open("held", GENERIC_WRITE, FILE_SHARE_READ);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    SetLastError(ERROR_SUCCESS);
    // CREATE_ALWAYS would empty the file if it went through. The new handle shares everything, so
    // the refusal comes from the held one, which does not share writing.
    EXPECT_EQ(open("held", GENERIC_WRITE, kShareAll, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(failureOf([&] { return DeleteFileW(pathOf("held").c_str()); }),
              ERROR_SHARING_VIOLATION);
    EXPECT_EQ(failureOf([&] { return MoveFileW(pathOf("held").c_str(), pathOf("moved").c_str()); }),
              ERROR_SHARING_VIOLATION);
    // The target is the open file here, not the source, and the system answers with access denied
    // where the delete and the move above gave a sharing violation.
    EXPECT_EQ(failureOf([&] {
                  return MoveFileExW(pathOf("other").c_str(), pathOf("held").c_str(),
                                     MOVEFILE_REPLACE_EXISTING);
              }),
              ERROR_ACCESS_DENIED);
    CloseHandle(held);
    EXPECT_EQ(contentOf("held"), "content");
    EXPECT_EQ(folder.names(), (std::set<std::string>{"held", "other"}));

    // A handle that shares everything still keeps its file from being
    // replaced, but lets it go; one only for queries holds nothing back.
    held = open("held", GENERIC_READ, kShareAll);
    EXPECT_EQ(failureOf([&] {
                  return MoveFileExW(pathOf("other").c_str(), pathOf("held").c_str(),
                                     MOVEFILE_REPLACE_EXISTING);
              }),
              ERROR_ACCESS_DENIED);
    // Deletion goes through because the held handle shares it, though the same handle has just
    // kept the file from being replaced.
    EXPECT_EQ(failureOf([&] { return DeleteFileW(pathOf("held").c_str()); }), ERROR_SUCCESS);
    CloseHandle(held);
    // The file is still there to open, as both attempts to move it over the held one failed.
    held = open("other", 0, 0);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(failureOf([&] { return DeleteFileW(pathOf("other").c_str()); }), ERROR_SUCCESS);
    CloseHandle(held);
    // Checked only after the handles are closed, because a deleted file can keep its name until
    // its last handle goes.
    EXPECT_TRUE(folder.names().empty());
}

TEST_F(FileContract, ATemplateHandleMakesANewFileOnly) {
    write("template", "template");
    write("taken", "taken");
    // A template opened for reading and one opened with no access at all must both serve.
    for (const DWORD templateAccess : {DWORD{GENERIC_READ}, DWORD{0}}) {
        HANDLE from = open("template", templateAccess, FILE_SHARE_READ);
        ASSERT_NE(from, INVALID_HANDLE_VALUE);
        // The name differs in each round, as CREATE_NEW would refuse the one made in the round
        // before.
        const std::string name = templateAccess == 0 ? "from-query" : "from-reader";
        HANDLE made = open(name, GENERIC_WRITE, 0, CREATE_NEW, from);
        ASSERT_NE(made, INVALID_HANDLE_VALUE) << name;
        DWORD written = 0;
        EXPECT_TRUE(WriteFile(made, "new", 3, &written, nullptr));
        // The handle shares nothing, so it has to be closed before the content can be read back.
        // That content is just the three bytes written: the template's own text is not carried
        // over.
        CloseHandle(made);
        EXPECT_EQ(contentOf(name), "new");
        SetLastError(ERROR_SUCCESS);
        // The valid template does not help against a taken name. The code differs from that of a
        // refused move, which is ERROR_ALREADY_EXISTS.
        EXPECT_EQ(open("taken", GENERIC_WRITE, 0, CREATE_NEW, from), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
        CloseHandle(from);
    }
    EXPECT_EQ(contentOf("taken"), "taken");
    EXPECT_EQ(contentOf("template"), "template");
}

}  // namespace
