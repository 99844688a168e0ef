#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

#include "FaultSites.h"
#include "ScopedEnvironment.h"
#include "ShellApi.h"
#include "ShellExecuteHook.h"
#include "TempFolder.h"

namespace {

// Logs its arguments next to itself ("xdg-open.log": the count, then one per
// line), then, when "xdg-open.hold" exists, waits up to ten seconds for
// "xdg-open.release"; it marks its end with "xdg-open.done". Only absolute
// commands: the search path holds nothing but this script.
constexpr const char* kFakeOpener = R"(#!/bin/sh
printf '%s\n' "$#" > "$0.part"
for argument in "$@"; do printf '%s\n' "$argument" >> "$0.part"; done
/bin/mv "$0.part" "$0.log"
if [ -e "$0.hold" ]; then
  tries=0
  while [ ! -e "$0.release" ] && [ "$tries" -lt 200 ]; do /bin/sleep 0.05; tries=$((tries + 1)); done
fi
: > "$0.done"
)";

INT code(HINSTANCE result) {
    return static_cast<INT>(reinterpret_cast<std::intptr_t>(result));
}

bool waitFor(const std::filesystem::path& file) {
    for (int i = 0; i < 1000 && !std::filesystem::exists(file); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::filesystem::exists(file);
}

// Runs ShellExecuteW against a fake opener found through a search path of
// its own.
class ShellExecuteTest : public ::testing::Test {
  protected:
    void TearDown() override {
        ShellExecuteHook::resetRecorder();
        FaultSites::reset();
    }

    void installFakeOpener() {
        TempFolder::write(opener(), kFakeOpener);
        std::filesystem::permissions(opener(), std::filesystem::perms::owner_all);
    }
    std::filesystem::path opener() const { return bin / "xdg-open"; }
    std::filesystem::path marker(const char* suffix) const {
        return bin / ("xdg-open" + std::string(suffix));
    }

    static HINSTANCE open(const wchar_t* file) {
        return ShellExecuteW(nullptr, L"open", file, nullptr, nullptr, SW_SHOWMAXIMIZED);
    }

    TempFolder bin;
    const ScopedEnvironment searchPath{{{"PATH", bin.path().string()}}};
};

struct PassedPath {
    const char* name;
    const wchar_t* file;
    const char* argument;  // UTF-8
};

class ShellExecutePathTest : public ShellExecuteTest,
                             public ::testing::WithParamInterface<PassedPath> {};

TEST_P(ShellExecutePathTest, OpenerGetsThePathAsItsOneArgument) {
    const PassedPath& c = GetParam();
    installFakeOpener();
    EXPECT_GT(code(open(c.file)), 32);
    ASSERT_TRUE(waitFor(marker(".done")));
    EXPECT_EQ(TempFolder::read(marker(".log")), "1\n" + std::string(c.argument) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ShellExecutePathTest,
    ::testing::Values(PassedPath{"Plain", L"/tmp/a.txt", "/tmp/a.txt"},
                      PassedPath{"Spaces", L"/tmp/a b  c.txt", "/tmp/a b  c.txt"},
                      PassedPath{"Quotes", L"/tmp/it's \"q\".txt", "/tmp/it's \"q\".txt"},
                      PassedPath{"ShellMetacharacters", L"$(touch pwned);`touch pwned`|&*?>x",
                                 "$(touch pwned);`touch pwned`|&*?>x"},
                      PassedPath{"LeadingDash", L"--help", "./--help"},
                      PassedPath{"NonAscii", L"\x9519\x8BEF \U0001F600.txt",
                                 "\xE9\x94\x99\xE8\xAF\xAF \xF0\x9F\x98\x80.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellExecuteTest, ReturnsWithoutWaitingAndLeavesNoChild) {
    installFakeOpener();
    TempFolder::write(marker(".hold"), "");
    EXPECT_GT(code(open(L"/tmp/a.txt")), 32);
    bool stillRunning = !std::filesystem::exists(marker(".done"));
    int status = 0;
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);  // no child of ours, running or zombie
    EXPECT_EQ(errno, ECHILD);
    TempFolder::write(marker(".release"), "");
    ASSERT_TRUE(waitFor(marker(".done")));
    EXPECT_TRUE(stillRunning);
}

TEST_F(ShellExecuteTest, MissingOpenerIsReportedNotWaitedFor) {
    EXPECT_EQ(code(open(L"/tmp/a.txt")), SE_ERR_NOASSOC);
}

TEST_F(ShellExecuteTest, RefusesWhatOpeningADocumentDoesNotTake) {
    installFakeOpener();
    EXPECT_EQ(code(open(nullptr)), SE_ERR_FNF);
    EXPECT_EQ(code(open(L"")), SE_ERR_FNF);
    EXPECT_EQ(code(ShellExecuteW(nullptr, L"print", L"/tmp/a", nullptr, nullptr, SW_SHOW)),
              SE_ERR_NOASSOC);
    EXPECT_EQ(code(ShellExecuteW(nullptr, L"open", L"/tmp/a", L"-x", nullptr, SW_SHOW)),
              SE_ERR_NOASSOC);
    EXPECT_EQ(code(ShellExecuteW(nullptr, L"open", L"/tmp/a", nullptr, L"/tmp", SW_SHOW)),
              SE_ERR_NOASSOC);
    EXPECT_FALSE(std::filesystem::exists(marker(".log")));
    EXPECT_GT(code(ShellExecuteW(nullptr, L"OPEN", L"/tmp/a", L"", L"", SW_SHOW)), 32);
    EXPECT_TRUE(waitFor(marker(".done")));
}

TEST_F(ShellExecuteTest, RecorderReplacesTheOpener) {
    installFakeOpener();
    int calls = 0;
    ShellExecuteHook::setRecorder([&](HWND window, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters,
                                      LPCWSTR directory, INT show) {
        ++calls;
        EXPECT_EQ(window, nullptr);
        EXPECT_STREQ(verb, L"open");
        EXPECT_STREQ(file, L"/tmp/a.txt");
        EXPECT_EQ(parameters, nullptr);
        EXPECT_EQ(directory, nullptr);
        EXPECT_EQ(show, SW_SHOWMAXIMIZED);
        return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(SE_ERR_ACCESSDENIED));
    });
    EXPECT_EQ(code(open(L"/tmp/a.txt")), SE_ERR_ACCESSDENIED);
    EXPECT_EQ(calls, 1);
    ShellExecuteHook::resetRecorder();
    EXPECT_GT(code(open(L"/tmp/a.txt")), 32);
    EXPECT_TRUE(waitFor(marker(".done")));
}

TEST_F(ShellExecuteTest, AnArmedFaultFailsWithItsResultAndStartsNothing) {
    installFakeOpener();
    FaultSites::failAt("shell.execute", 1, FaultSites::Mode::once, SE_ERR_OOM);
    EXPECT_EQ(code(open(L"/tmp/a.txt")), SE_ERR_OOM);
    EXPECT_TRUE(FaultSites::anyFired());
    EXPECT_GT(code(open(L"/tmp/a.txt")), 32);
    EXPECT_TRUE(waitFor(marker(".done")));
    EXPECT_EQ(TempFolder::read(marker(".log")), "1\n/tmp/a.txt\n");  // the second call only
}

}  // namespace
