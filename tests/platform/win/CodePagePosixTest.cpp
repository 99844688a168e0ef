/*
 * Exercises MultiByteToWideChar and WideCharToMultiByte with sizing calls, terminated input, bad
 * arguments and failing allocations. toWide and toNarrow make the usual two calls, one for the
 * size and one for the conversion, and the tests compare their results with literal text. The code
 * page that CP_ACP stands for is state that outlives a test, so the test that changes it also sets
 * it back.
 */
#include <gtest/gtest.h>

#include <string>

#include "CodePageApi.h"
#include "FaultLoop.h"
#include "NarrowCodePage.h"
#include "WinError.h"

namespace {

// Asks for the size with a null buffer first, then converts into a string of just that size. The
// input length is explicit, so no terminator is counted in the result, and the second call has to
// report the size the first one promised.
std::wstring toWide(UINT codePage, const std::string& bytes) {
    const int size =
        MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(size), L'\0');
    EXPECT_EQ(MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()),
                                  &wide[0], size),
              size);
    return wide;
}

// Both calls get usedDefault, so the caller sees the flag as the converting call left it.
std::string toNarrow(UINT codePage, const std::wstring& wide, BOOL* usedDefault = nullptr) {
    const int size = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, usedDefault);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), &bytes[0], size,
                        nullptr, usedDefault);
    return bytes;
}

TEST(CodePageTest, ConvertsBothWaysInEachServedCodePage) {
    struct Case {
        UINT codePage;
        std::string bytes;
        std::wstring wide;
    } const cases[] = {
        {CP_GBK, "\xC7\xEB\xB0\xB2\xD7\xB0 Word!", L"请安装 Word!"},
        {CP_WESTERN, "caf\xE9 \x80", L"café €"},
        {CP_UTF8, "\xE9\x94\x99\xE8\xAF\xAF", L"错误"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toWide(c.codePage, c.bytes), c.wide) << c.codePage;
        EXPECT_EQ(toNarrow(c.codePage, c.wide), c.bytes) << c.codePage;
    }
}

TEST(CodePageTest, UnrepresentableCharactersBecomeTheDefault) {
    BOOL usedDefault = FALSE;
    EXPECT_EQ(toNarrow(CP_WESTERN, L"a错b", &usedDefault), "a?b");
    EXPECT_TRUE(usedDefault);
    // The flag is still TRUE from the conversion before, so this one has to clear it.
    EXPECT_EQ(toNarrow(CP_WESTERN, L"ab", &usedDefault), "ab");
    EXPECT_FALSE(usedDefault);
    // The literals are split because a hex escape takes in as many hex digits as follow, and b is
    // one.
    EXPECT_EQ(toWide(CP_UTF8,
                     "a\xFF"
                     "b"),
              L"a\xFFFD"
              L"b");
    wchar_t out[4];
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xFF", 2, out, 4), 0);
    EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
}

TEST(CodePageTest, TerminatedTextsSizesAndBadArguments) {
    wchar_t wide[8];
    // A length of -1 means up to and including the terminator: three letters and the zero make 4,
    // which is why room for 3 fails below.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, wide, 8), 4);
    EXPECT_STREQ(wide, L"abc");
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, wide, 3), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    char narrow[8];
    EXPECT_EQ(WideCharToMultiByte(CP_WESTERN, 0, L"ab", -1, narrow, 8, nullptr, nullptr), 3);
    EXPECT_STREQ(narrow, "ab");
    for (UINT codePage : {1200u, 12345u}) {
        SetLastError(0);
        EXPECT_EQ(MultiByteToWideChar(codePage, 0, "a", 1, wide, 8), 0);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, nullptr, 1, wide, 8), 0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a", 0, wide, 8), 0);
}

TEST(CodePageTest, ThreadCodePageIsWhatCpAcpStandsFor) {
    EXPECT_EQ(GetACP(), CP_WESTERN);
    EXPECT_EQ(toWide(CP_ACP, "\xC7\xEB"), L"Çë");
    // The same two bytes are two letters in the Western page and one character in GBK, which shows
    // the page CP_ACP resolves to.
    NarrowCodePage::setForThread(CP_GBK);
    EXPECT_EQ(GetACP(), CP_GBK);
    EXPECT_EQ(toWide(CP_ACP, "\xC7\xEB"), L"请");
    EXPECT_EQ(toWide(CP_THREAD_ACP, "\xC7\xEB"), L"请");
    // Puts back the page that the first check of this test relies on.
    NarrowCodePage::setForThread(CP_WESTERN);
}

// Every allocation of both conversions failed in turn, strict and not: the
// call fails with ERROR_NOT_ENOUGH_MEMORY, as the system's do, and no
// exception leaves it.
TEST(CodePageTest, RunningOutOfMemoryIsAFailureNotAnException) {
    // Texts longer than a string holds without the heap.
    const std::wstring text = L"\u00A5\u4E2D \u00A5\u4E2D \u00A5\u4E2D \u00A5\u4E2D";
    const std::string bytes = "\xD6\xD0 \xD6\xD0 \xD6\xD0 \xD6\xD0 \xD6\xD0 \xD6\xD0";
    auto steps = [&]() -> DWORD {
        wchar_t wide[64];
        char narrow[64];
        BOOL usedDefault = FALSE;
        for (DWORD flags : {0u, WC_NO_BEST_FIT_CHARS}) {
            if (WideCharToMultiByte(932, flags, text.data(), static_cast<int>(text.size()), narrow,
                                    64, nullptr, &usedDefault) == 0)
                return GetLastError();
        }
        for (DWORD flags : {0u, MB_ERR_INVALID_CHARS}) {
            if (MultiByteToWideChar(936, flags, bytes.data(), static_cast<int>(bytes.size()), wide,
                                    64) == 0)
                return GetLastError();
        }
        return ERROR_SUCCESS;
    };
    long points = fault_loop::walk("alloc.new", [&](fault_loop::FaultPoint& point) {
        // A value that neither outcome expects, so a run that throws before the assignment fails
        // the comparison too.
        DWORD error = ERROR_GEN_FAILURE;
        EXPECT_NO_THROW(error = point.run(steps));
        EXPECT_EQ(error, point.faulted() ? ERROR_NOT_ENOUGH_MEMORY : ERROR_SUCCESS);
    });
    EXPECT_GT(points, 0);
}

}  // namespace
