#include <gtest/gtest.h>

#include <string>

#include "CodePageApi.h"
#include "WinError.h"

// The conversions as the code that writes and reads files in a code page calls
// them: strict both ways. The same cases run against the system's own
// functions on Windows and against the stand-in elsewhere.
namespace {

// The wide text of bytes, or "error <last error>".
std::wstring strictlyWide(UINT codePage, const std::string& bytes) {
    const int size = static_cast<int>(bytes.size());
    wchar_t wide[64];
    SetLastError(0);
    const int count =
        MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, wide, 64);
    if (count == 0) return L"error " + std::to_wstring(GetLastError());
    EXPECT_EQ(MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0),
              count);
    return std::wstring(wide, static_cast<size_t>(count));
}

std::string strictlyNarrow(UINT codePage, const std::wstring& wide, BOOL& usedDefault) {
    char bytes[64];
    usedDefault = FALSE;
    const int count = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(),
                                          static_cast<int>(wide.size()), bytes, sizeof bytes,
                                          nullptr, &usedDefault);
    return std::string(bytes, static_cast<size_t>(count > 0 ? count : 0));
}

TEST(CodePageTest, ConvertsEachCodePageBothWays) {
    struct Case {
        UINT codePage;
        std::string bytes;
        std::wstring wide;
    } const cases[] = {
        {936, "\xD6\xD0\xCE\xC4 \xB2\xE2\xCA\xD4", L"中文 测试"},
        {932, "\x93\xFA\x96\x7B\x8C\xEA \x83\x4A\x83\x69", L"日本語 カナ"},
        {949, "\xC7\xD1\xB1\xB9\xBE\xEE", L"한국어"},
        {950, "\xC1\x63\xC5\xE9", L"繁體"},
        {1250, "\xA3\xF3\x64\x9F", L"Łódź"},
        {1251, "\xCF\xF0\xE8\xE2\xE5\xF2 \xC6", L"Привет Ж"},
        {1253, "\xC5\xEB\xEB\xDC\xE4\xE1", L"Ελλάδα"},
        {1252, "caf\xE9 \x80", L"café €"},
        {437, "\x82\xCE", L"é╬"},
        {1258, "Vi\xEA", L"Viê"},  // a letter a combining mark could follow
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        EXPECT_EQ(strictlyWide(c.codePage, c.bytes), c.wide);
        BOOL usedDefault = TRUE;
        EXPECT_EQ(strictlyNarrow(c.codePage, c.wide, usedDefault), c.bytes);
        EXPECT_FALSE(usedDefault);
    }
}

// A character the code page lacks, or holds only as a look-alike that reads
// back as another character, becomes the default and says so.
TEST(CodePageTest, NoBestFitGivesTheDefaultForWhatThePageCannotHoldExactly) {
    // A character beyond the BMP is one default per UTF-16 unit where wchar_t
    // is 16 bits, one where it is 32.
    const std::string beyond(sizeof(wchar_t) == 2 ? 2 : 1, '?');
    struct Case {
        UINT codePage;
        std::wstring wide;
        std::string bytes;
    } const cases[] = {
        {1252, L"a\u0100b", "a?b"},             // A with macron: "A" as a look-alike
        {1252, L"\u0416", "?"},                 // Cyrillic
        {932, L"\u00A5 \u4E2D", "? \x92\x86"},  // the yen sign: the backslash as a look-alike
        {936, L"\u0416\U0001F600", "\xA7\xA8" + beyond},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        BOOL usedDefault = FALSE;
        EXPECT_EQ(strictlyNarrow(c.codePage, c.wide, usedDefault), c.bytes);
        EXPECT_TRUE(usedDefault);
    }
}

TEST(CodePageTest, BytesThePageDoesNotDefineFailUnderErrInvalidChars) {
    const std::wstring refused = L"error " + std::to_wstring(ERROR_NO_UNICODE_TRANSLATION);
    EXPECT_EQ(strictlyWide(936, "a\x81\x20"), refused);  // a trail byte out of its range
    EXPECT_EQ(strictlyWide(932, "a\x82"), refused);      // a lead byte at the end
    EXPECT_EQ(strictlyWide(65001, "a\xC3("), refused);
}

}  // namespace
