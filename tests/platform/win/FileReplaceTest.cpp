// The one way a save replaces a file, against the file system itself: the
// cases every system has, then those of POSIX (modes and owners, links,
// FIFOs, sockets and device nodes, an unprivileged user, a small file system
// that fills, a read-only mount) and those of Windows (attributes).
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "InChild.h"
#include "Mount.h"
#endif

#include <filesystem>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "FaultLoop.h"
#include "FaultSites.h"
#include "FileApi.h"
#include "FileReplace.h"
#include "TempFolder.h"
#include "WinError.h"

namespace {

using file_replace::Result;

const char* nameOf(Result result) {
    switch (result) {
        case Result::replaced:
            return "replaced";
        case Result::refused:
            return "refused";
        default:
            return "failed";
    }
}

}  // namespace

namespace file_replace {
void PrintTo(Result result, std::ostream* out) {
    *out << nameOf(result);
}
}  // namespace file_replace

namespace {

// Replaces the file at path with pieces, handed over in order.
Result replaceWith(const std::filesystem::path& path, const std::vector<std::string>& pieces,
                   std::wstring* written = nullptr) {
    return file_replace::replaceFile(
        path.wstring().c_str(),
        [&pieces](const file_replace::Sink& sink) {
            for (const std::string& piece : pieces) {
                if (!sink(piece.data(), piece.size())) return false;
            }
            return true;
        },
        written);
}

Result replaceWith(const std::filesystem::path& path, const std::string& bytes) {
    return replaceWith(path, std::vector<std::string>{bytes});
}

class FileReplaceTest : public ::testing::Test {
  protected:
    void TearDown() override { FaultSites::reset(); }

    std::filesystem::path target() const { return folder / "file"; }

    TempFolder folder;
};

TEST_F(FileReplaceTest, AMissingFileIsMadeAndAFileIsReplacedWhole) {
    std::wstring written;
    // Pieces of every size, one of them more than one write takes.
    const std::vector<std::string> pieces = {"ab", "", std::string(3 << 20, 'x'), "c"};
    EXPECT_EQ(replaceWith(target(), pieces, &written), Result::replaced);
    EXPECT_EQ(TempFolder::read(target()), "ab" + std::string(3 << 20, 'x') + "c");
    EXPECT_EQ(written, target().wstring());
    EXPECT_EQ(replaceWith(target(), "short"), Result::replaced);
    EXPECT_EQ(TempFolder::read(target()), "short");
    EXPECT_EQ(replaceWith(target(), std::vector<std::string>{}), Result::replaced);
    EXPECT_EQ(TempFolder::read(target()), "");
    EXPECT_EQ(folder.names(), std::set<std::string>{"file"});
}

// A name relative to the current folder is replaced as a full one is (Wine's
// ReplaceFileW refuses a relative name).
TEST_F(FileReplaceTest, ANameRelativeToTheCurrentFolderIsReplaced) {
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    std::wstring written;
    const Result made = replaceWith("file", std::vector<std::string>{"old"}, &written);
    const Result replaced = replaceWith("file", "new");
    std::filesystem::current_path(before);
    EXPECT_EQ(made, Result::replaced);
    EXPECT_EQ(replaced, Result::replaced);
    EXPECT_EQ(written, target().wstring());
    EXPECT_EQ(TempFolder::read(target()), "new");
    EXPECT_EQ(folder.names(), std::set<std::string>{"file"});
}

// The names of the file at path, as the system counts them (the runtime's
// own count is always 1 on Windows).
DWORD linkCount(const std::filesystem::path& path) {
    HANDLE file = CreateFileW(path.wstring().c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = GetFileInformationByHandle(file, &information) != FALSE;
    CloseHandle(file);
    return known ? information.nNumberOfLinks : 0;
}

TEST_F(FileReplaceTest, AFileWithAnotherNameIsWrittenInPlaceAndCutWhereTheContentEnds) {
    TempFolder::write(target(), "old and longer content");
    std::filesystem::create_hard_link(target(), folder / "other");
    EXPECT_EQ(replaceWith(target(), "new"), Result::replaced);
    EXPECT_EQ(TempFolder::read(folder / "other"), "new");
    EXPECT_EQ(linkCount(target()), 2u);
    EXPECT_EQ(folder.names(), (std::set<std::string>{"file", "other"}));
}

TEST_F(FileReplaceTest, AFileHeldOpenIsRefusedWithNothingTouched) {
    TempFolder::write(target(), "old");
    // As a viewer holds a file, letting others read and write it.
    HANDLE held =
        CreateFileW(target().wstring().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    bool asked = false;
    const Result result =
        file_replace::replaceFile(target().wstring().c_str(), [&asked](const file_replace::Sink&) {
            asked = true;
            return true;
        });
    const DWORD error = GetLastError();
    CloseHandle(held);
    EXPECT_EQ(result, Result::refused);
    EXPECT_EQ(error, ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(asked);
    EXPECT_EQ(TempFolder::read(target()), "old");
    EXPECT_EQ(folder.names(), std::set<std::string>{"file"});
}

struct Refusal {
    const char* name;
    const char* path;  // in the test's folder
    DWORD error;
};

void PrintTo(const Refusal& c, std::ostream* out) {
    *out << c.name;
}

class FileReplaceRefusalTest : public FileReplaceTest,
                               public ::testing::WithParamInterface<Refusal> {};

TEST_P(FileReplaceRefusalTest, TouchesNothingAndAsksForNoContent) {
    const Refusal& c = GetParam();
    std::filesystem::create_directory(folder / "folder");
    const std::set<std::string> before = folder.names();
    bool asked = false;
    const std::wstring path = (folder / c.path).wstring();
    EXPECT_EQ(file_replace::replaceFile(path.c_str(),
                                        [&asked](const file_replace::Sink&) {
                                            asked = true;
                                            return true;
                                        }),
              Result::refused);
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_FALSE(asked);
    EXPECT_EQ(folder.names(), before);
    EXPECT_TRUE(std::filesystem::is_empty(folder / "folder"));
}

INSTANTIATE_TEST_SUITE_P(Targets, FileReplaceRefusalTest,
                         ::testing::Values(Refusal{"MissingFolder", "missing/file",
                                                   ERROR_PATH_NOT_FOUND},
                                           Refusal{"Folder", "folder", ERROR_ACCESS_DENIED}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileReplaceTest, ANullNameIsRefused) {
    EXPECT_EQ(file_replace::replaceFile(nullptr, [](const file_replace::Sink&) { return true; }),
              Result::refused);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

struct StepFailure {
    const char* name;
    const char* site;
    long nth;
    DWORD error;
    Result result;
};

void PrintTo(const StepFailure& c, std::ostream* out) {
    *out << c.name;
}

class FileReplaceStepTest : public FileReplaceTest,
                            public ::testing::WithParamInterface<StepFailure> {};

// A step that fails leaves the old file and no new one, and says why; a new
// file that cannot be made gives way to writing in place.
TEST_P(FileReplaceStepTest, LeavesTheOldFileOrWritesInPlace) {
    const StepFailure& c = GetParam();
    TempFolder::write(target(), "old content");
    FaultSites::failAt(c.site, c.nth, FaultSites::Mode::once, static_cast<int>(c.error));
    // Longer than one write takes.
    const std::string bytes(3 << 20, 'n');
    EXPECT_EQ(replaceWith(target(), bytes), c.result);
    EXPECT_TRUE(FaultSites::anyFired());
    if (c.result == Result::replaced) {
        EXPECT_EQ(TempFolder::read(target()), bytes);
    } else {
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(TempFolder::read(target()), "old content");
    }
    EXPECT_EQ(folder.names(), std::set<std::string>{"file"});
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FileReplaceStepTest,
    ::testing::Values(
        StepFailure{"NewFile", "file.replace.temp", 1, ERROR_ACCESS_DENIED, Result::replaced},
        StepFailure{"FirstWrite", "file.replace.write", 1, ERROR_DISK_FULL, Result::failed},
        StepFailure{"LaterWrite", "file.replace.write", 2, ERROR_IO_DEVICE, Result::failed},
        StepFailure{"Close", "file.replace.close", 1, ERROR_IO_DEVICE, Result::failed},
        StepFailure{"Rename", "file.replace.rename", 1, ERROR_ACCESS_DENIED, Result::failed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileReplaceTest, AContentThatFailsOrThrowsLeavesTheOldFileAndNoNewOne) {
    TempFolder::write(target(), "old");
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(file_replace::replaceFile(target().wstring().c_str(),
                                        [](const file_replace::Sink& sink) {
                                            sink("part", 4);
                                            SetLastError(ERROR_GEN_FAILURE);
                                            return false;
                                        }),
              Result::failed);
    EXPECT_EQ(GetLastError(), ERROR_GEN_FAILURE);
    EXPECT_THROW(file_replace::replaceFile(target().wstring().c_str(),
                                           [](const file_replace::Sink& sink) -> bool {
                                               sink("part", 4);
                                               throw std::runtime_error("content's own");
                                           }),
                 std::runtime_error);
    EXPECT_EQ(TempFolder::read(target()), "old");
    EXPECT_EQ(folder.names(), std::set<std::string>{"file"});
}

// Names tried for the new file that others have taken are left to them.
TEST_F(FileReplaceTest, TakenNamesBesideTheFileAreLeftAlone) {
    TempFolder::write(folder / "file.~1.tmp", "someone else's");
    EXPECT_EQ(replaceWith(target(), "new"), Result::replaced);
    EXPECT_EQ(TempFolder::read(folder / "file.~1.tmp"), "someone else's");
    EXPECT_EQ(TempFolder::read(target()), "new");
    EXPECT_EQ(folder.names(), (std::set<std::string>{"file", "file.~1.tmp"}));
}

#ifndef _WIN32

struct stat statusOf(const std::filesystem::path& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status;
}

TEST_F(FileReplaceTest, AReplacedFileKeepsItsModeOwnerAndGroup) {
    TempFolder::write(target(), "old");
    ASSERT_EQ(::chmod(target().c_str(), 0640), 0);
    // Another owner and group where this process may give them (as root).
    const bool chowned = ::chown(target().c_str(), 65534, 65534) == 0;
    const ino_t before = statusOf(target()).st_ino;
    EXPECT_EQ(replaceWith(target(), "new"), Result::replaced);
    const struct stat after = statusOf(target());
    EXPECT_EQ(TempFolder::read(target()), "new");
    EXPECT_NE(after.st_ino, before) << "not replaced by a new file";
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    if (chowned) {
        EXPECT_EQ(after.st_uid, 65534u);
        EXPECT_EQ(after.st_gid, 65534u);
    }
    EXPECT_EQ(folder.names(), std::set<std::string>{"file"});
}

TEST_F(FileReplaceTest, ASymbolicLinkIsFollowedToItsFileOrMakesIt) {
    std::filesystem::create_directory(folder / "real");
    TempFolder::write(folder / "real" / "data", "old");
    ASSERT_EQ(::chmod((folder / "real" / "data").c_str(), 0600), 0);
    std::filesystem::create_symlink("real/data", target());
    std::wstring written;
    EXPECT_EQ(replaceWith(target(), {"new"}, &written), Result::replaced);
    EXPECT_EQ(std::filesystem::read_symlink(target()), "real/data");
    EXPECT_EQ(TempFolder::read(folder / "real" / "data"), "new");
    EXPECT_EQ(statusOf(folder / "real" / "data").st_mode & 07777, 0600u);
    EXPECT_EQ(written, (folder / "real" / "data").wstring());
    EXPECT_EQ(std::filesystem::directory_iterator(folder / "real")->path().filename(), "data");

    std::filesystem::create_symlink("real/made", folder / "dangling");
    EXPECT_EQ(replaceWith(folder / "dangling", "made"), Result::replaced);
    EXPECT_EQ(std::filesystem::read_symlink(folder / "dangling"), "real/made");
    EXPECT_EQ(TempFolder::read(folder / "real" / "made"), "made");
}

struct NotAFile {
    const char* name;
    // Makes the thing at path; false when this system will not.
    bool (*make)(const std::string& path);
    mode_t type;
};

void PrintTo(const NotAFile& c, std::ostream* out) {
    *out << c.name;
}

class FileReplaceNotAFileTest : public FileReplaceTest,
                                public ::testing::WithParamInterface<NotAFile> {};

// Refused at once, never a hang, with the thing left as it was and no new
// file beside it.
TEST_P(FileReplaceNotAFileTest, IsRefusedAtOnce) {
    const NotAFile& c = GetParam();
    if (!c.make(target().string())) GTEST_SKIP() << "this system cannot make a " << c.name;
    EXPECT_EQ(resultInChild([&] { return static_cast<int>(replaceWith(target(), "new")); }),
              static_cast<int>(Result::refused));
    EXPECT_EQ(statusOf(target()).st_mode & S_IFMT, c.type);
    for (const std::string& name : folder.names()) {
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << name << " was left";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FileReplaceNotAFileTest,
    ::testing::Values(NotAFile{"FifoWithoutReader",
                               [](const std::string& p) { return ::mkfifo(p.c_str(), 0666) == 0; },
                               S_IFIFO},
                      NotAFile{"Socket",
                               [](const std::string& p) {
                                   int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                                   sockaddr_un address{};
                                   address.sun_family = AF_UNIX;
                                   if (p.size() >= sizeof address.sun_path) return false;
                                   p.copy(address.sun_path, p.size());
                                   bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address),
                                                       sizeof address) == 0;
                                   ::close(fd);
                                   return bound;
                               },
                               S_IFSOCK},
                      // A node for the null device, made here (as root): were it replaced,
                      // only this node would be lost.
                      NotAFile{"CharacterDevice",
                               [](const std::string& p) {
                                   return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
                               },
                               S_IFCHR},
                      NotAFile{"SymbolicLinkToAFifo",
                               [](const std::string& p) {
                                   std::string fifo = p + ".fifo";
                                   return ::mkfifo(fifo.c_str(), 0666) == 0 &&
                                          ::symlink(fifo.c_str(), p.c_str()) == 0;
                               },
                               S_IFLNK}),
    [](const auto& info) { return std::string(info.param.name); });

// Unprivileged, a folder of mode 0555 lets no new file be made in it: a file
// there that may be written is written in place, a missing one is refused.
TEST_F(FileReplaceTest, AFolderClosedToWritingHasItsFileWrittenInPlace) {
    const std::filesystem::path locked = folder / "locked";
    std::filesystem::create_directory(locked);
    TempFolder::write(locked / "file", "old content");
    ASSERT_EQ(::chmod((locked / "file").c_str(), 0666), 0);
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    // The two results, as one number; 99 when the user cannot be changed.
    const int results = resultInChild([&] {
        if (!becomeUnprivileged()) return 99;
        return 10 * static_cast<int>(replaceWith(locked / "file", "new")) +
               static_cast<int>(replaceWith(locked / "missing", "new"));
    });
    ::chmod(locked.c_str(), 0755);
    if (results == 99) GTEST_SKIP() << "cannot run as an unprivileged user here";
    EXPECT_EQ(results, 10 * static_cast<int>(Result::replaced) + static_cast<int>(Result::refused));
    EXPECT_EQ(TempFolder::read(locked / "file"), "new");
    EXPECT_EQ(std::filesystem::directory_iterator(locked)->path().filename(), "file");
}

// The longest name the system takes leaves no room for the new file's name:
// such a file is written in place, and made there when missing.
TEST_F(FileReplaceTest, ANameOfTheLongestLengthIsWrittenInPlace) {
    const std::string longest(255, 'n');
    TempFolder::write(folder / longest, "old content");
    EXPECT_EQ(replaceWith(folder / longest, "new"), Result::replaced);
    EXPECT_EQ(TempFolder::read(folder / longest), "new");
    const std::string other(255, 'm');
    EXPECT_EQ(replaceWith(folder / other, "made"), Result::replaced);
    EXPECT_EQ(TempFolder::read(folder / other), "made");
    EXPECT_EQ(folder.names(), (std::set<std::string>{longest, other}));
}

TEST_F(FileReplaceTest, AFileSystemThatFillsUpKeepsTheOldFile) {
    const std::filesystem::path small = folder / "small";
    std::filesystem::create_directory(small);
    Mount tmpfs("cadutil-small", small.string(), "tmpfs", 0, "size=64k");
    if (!tmpfs.mounted()) {
        GTEST_SKIP() << "cannot mount a file system here: " << std::strerror(errno);
    }
    TempFolder::write(small / "file", "old content");
    EXPECT_EQ(replaceWith(small / "file", std::string(336 << 10, 'n')), Result::failed);
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    EXPECT_EQ(TempFolder::read(small / "file"), "old content");
    EXPECT_EQ(std::filesystem::directory_iterator(small)->path().filename(), "file");
}

TEST_F(FileReplaceTest, AReadOnlyMountIsRefused) {
    const std::filesystem::path shelf = folder / "shelf";
    std::filesystem::create_directory(shelf);
    TempFolder::write(shelf / "file", "old");
    Mount bind(shelf.string(), shelf.string(), nullptr, MS_BIND, nullptr);
    if (!bind.mounted() || !bind.makeReadOnly()) {
        GTEST_SKIP() << "cannot mount a folder read-only here: " << std::strerror(errno);
    }
    EXPECT_EQ(replaceWith(shelf / "file", "new"), Result::refused);
    EXPECT_EQ(GetLastError(), ERROR_WRITE_PROTECT);
    EXPECT_EQ(TempFolder::read(shelf / "file"), "old");
}

// Every allocation fails in turn, once and from then on (this program's
// operator new is counted here, not on Windows), for a file that is replaced
// and for one written in place: the replace succeeds or fails for want of
// memory, the file holds its old content or the new, and no new file is left.
TEST_F(FileReplaceTest, EveryAllocationFailsInTurn) {
    for (bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "written in place" : "replaced");
        TempFolder::write(target(), "old");
        std::set<std::string> names{"file"};
        if (inPlace) {
            std::filesystem::create_hard_link(target(), folder / "other");
            names.insert("other");
        }
        // Made here, so that only the replace's own allocations fail.
        const std::wstring name = target().wstring();
        const file_replace::Content content = [](const file_replace::Sink& sink) {
            return sink("new", 3);
        };
        long points = fault_loop::walk("alloc", [&](fault_loop::FaultPoint& point) {
            TempFolder::write(target(), "old");
            const Result result =
                point.run([&] { return file_replace::replaceFile(name.c_str(), content); });
            const std::string content = TempFolder::read(target());
            if (result == Result::replaced) {
                EXPECT_EQ(content, "new");
            } else {
                EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
                EXPECT_EQ(content, "old");
            }
            if (!point.faulted()) {
                EXPECT_EQ(result, Result::replaced);
            }
            EXPECT_EQ(folder.names(), names);
        });
        EXPECT_GT(points, 0);
        std::filesystem::remove(folder / "other");
    }
}

#else

// True when this system's ReplaceFileW gives the new file the attributes of
// the one it replaces, as Windows does; Wine does not.
bool replaceKeepsAttributes(const TempFolder& folder) {
    const std::wstring replaced = (folder / "probe").wstring();
    const std::wstring replacement = (folder / "probe.new").wstring();
    TempFolder::write(folder / "probe", "");
    TempFolder::write(folder / "probe.new", "");
    SetFileAttributesW(replaced.c_str(), FILE_ATTRIBUTE_HIDDEN);
    const bool replacedOk =
        ReplaceFileW(replaced.c_str(), replacement.c_str(), nullptr, 0, nullptr, nullptr) != FALSE;
    const bool kept = replacedOk && (GetFileAttributesW(replaced.c_str()) & FILE_ATTRIBUTE_HIDDEN);
    SetFileAttributesW(replaced.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(replaced.c_str());
    DeleteFileW(replacement.c_str());
    return kept;
}

// A file that replaces another gets its attributes through ReplaceFileW.
TEST_F(FileReplaceTest, AReplacedFileKeepsItsAttributes) {
    if (!replaceKeepsAttributes(folder)) {
        GTEST_SKIP() << "this system's ReplaceFileW keeps no attributes (Wine's does not)";
    }
    TempFolder::write(target(), "old");
    ASSERT_TRUE(SetFileAttributesW(target().wstring().c_str(),
                                   FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_EQ(replaceWith(target(), "new"), Result::replaced);
    EXPECT_EQ(TempFolder::read(target()), "new");
    EXPECT_EQ(GetFileAttributesW(target().wstring().c_str()) & FILE_ATTRIBUTE_HIDDEN,
              DWORD{FILE_ATTRIBUTE_HIDDEN});
    EXPECT_EQ(folder.names(), std::set<std::string>{"file"});
}

// Windows opens no read-only file for writing, whoever asks; Wine run as
// root does, as the system under it lets root write any file.
TEST_F(FileReplaceTest, AReadOnlyFileIsRefused) {
    TempFolder::write(target(), "old");
    const std::wstring name = target().wstring();
    ASSERT_TRUE(SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_READONLY));
    HANDLE probe = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        CloseHandle(probe);
        SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_NORMAL);
        GTEST_SKIP() << "this system opens a read-only file for writing (Wine run as root)";
    }
    EXPECT_EQ(replaceWith(target(), "new"), Result::refused);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(TempFolder::read(target()), "old");
    EXPECT_EQ(folder.names(), std::set<std::string>{"file"});
    SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_NORMAL);
}

#endif

}  // namespace
