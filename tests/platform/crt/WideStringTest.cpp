#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "FaultSites.h"
#include "Utf16.h"
#include "wcsrt.h"

namespace {

int sign(int value) {
    return (value > 0) - (value < 0);
}

struct CompareCase {
    const wchar_t* a;
    const wchar_t* b;
    int ordinal;     // sign of the ordinal comparison
    int ignoreCase;  // sign of the comparison ignoring case
};

// U+FF21 (fullwidth A) is one UTF-16 unit above the surrogates; U+1F600 is a
// surrogate pair beginning 0xD83D, so it sorts below U+FF21 in UTF-16 order
// although its code point is higher.
const CompareCase kCompareCases[] = {
    {L"abc", L"abc", 0, 0},
    {L"abc", L"ABC", 1, 0},
    {L"Alpha", L"alpha", -1, 0},
    {L"beta", L"Alpha", 1, 1},
    {L"_", L"a", -1, -1},
    {L"_", L"A", 1, -1},  // lower case letters sort after the underscore
    {L"ab", L"abc", -1, -1},
    {L"", L"a", -1, -1},
    {L"\U0001F600", L"\uFF21", -1, -1},
    {L"\U0001F600", L"\u00E9", 1, 1},
    {L"\u00C9", L"\u00E9", -1, -1},  // only ASCII letters fold
    // A supplementary character after a common start, compared by its units.
    {L"Ab\U0001F600", L"aB\uFF21", -1, -1},
    {L"Ab\U0001F600z", L"aB\U0001F600Z", -1, 0},
    // The same character as one unit (where wchar_t is 32 bits) and as its
    // surrogate units: equal up to the last letter.
    {L"\U0001F600q", L"\xD83D\xDE00Q", 1, 0},
    {nullptr, L"", -1, -1},
    {nullptr, nullptr, 0, 0},
};

TEST(WideStringTest, ComparisonsFollowUtf16UnitsAndAsciiFolding) {
    for (const CompareCase& c : kCompareCases) {
        SCOPED_TRACE(::testing::Message()
                     << (c.a ? c.a : L"(null)") << " vs " << (c.b ? c.b : L"(null)"));
        EXPECT_EQ(sign(utf16::compare(c.a, c.b, false)), c.ordinal);
        EXPECT_EQ(sign(utf16::compare(c.a, c.b, true)), c.ignoreCase);
        if (c.a == nullptr || c.b == nullptr) continue;  // not for the runtime's function
        EXPECT_EQ(sign(_wcsicmp(c.a, c.b)), c.ignoreCase);
        EXPECT_EQ(sign(_wcsicmp(c.b, c.a)), -c.ignoreCase);
    }
}

TEST(WideStringTest, TextsEqualIgnoringCaseHashAlike) {
    std::wstring pairAsUnits;  // U+1F600 spelt as its two surrogate units
    pairAsUnits.push_back(static_cast<wchar_t>(0xD83D));
    pairAsUnits.push_back(static_cast<wchar_t>(0xDE00));
    pairAsUnits += L"Q";
    const wchar_t* const kTexts[] = {
        L"",     L"a",      L"A",      L"tag7",        L"TAG7",
        L"tag8", L"\u00C4", L"\u00E4", L"\U0001F600q", pairAsUnits.c_str(),
        L"_",    nullptr};
    for (const wchar_t* a : kTexts) {
        for (const wchar_t* b : kTexts) {
            // The runtime's function is not for null.
            if (a == nullptr || b == nullptr || _wcsicmp(a, b) != 0) continue;
            SCOPED_TRACE(::testing::Message()
                         << (a ? a : L"(null)") << " vs " << (b ? b : L"(null)"));
            EXPECT_EQ(utf16::hashIgnoringCase(a), utf16::hashIgnoringCase(b));
        }
    }
    EXPECT_EQ(utf16::hashIgnoringCase(nullptr), utf16::hashIgnoringCase(L""));
    EXPECT_NE(utf16::hashIgnoringCase(L"tag7"), utf16::hashIgnoringCase(L"tag8"));
}

#ifndef _WIN32
// The runtime hands a null string to its invalid-parameter handler, which by
// default ends the process; the stand-in does the same, so that a caller that
// passes one fails here too.
TEST(WideStringDeathTest, NullToCompareEndsTheProcess) {
    EXPECT_DEATH(_wcsicmp(nullptr, L"a"), "");
    EXPECT_DEATH(_wcsicmp(L"a", nullptr), "");
}
#endif

TEST(WideStringTest, LengthAndEncodingCountSurrogatePairs) {
    const wchar_t text[] = L"a\U0001F600b";
    EXPECT_EQ(utf16::length(text), 4u);
    std::u16string units;
    utf16::append(units, text, std::wcslen(text));
    EXPECT_EQ(units, std::u16string(u"a\xD83D\xDE00"
                                    u"b"));
    EXPECT_EQ(utf16::length(nullptr), 0u);

    // One pass gives both counts, the characters as wcslen counts them.
    for (const wchar_t* sample : {text, L"", L"\U0001F600", L"tag"}) {
        size_t characters = 99;
        EXPECT_EQ(utf16::measure(sample, characters), utf16::length(sample, std::wcslen(sample)));
        EXPECT_EQ(characters, std::wcslen(sample));
    }
    size_t characters = 0;
    EXPECT_EQ(utf16::measure(text, characters), 4u);
}

TEST(WideStringTest, DuplicateCopiesAndHonoursFaults) {
    wchar_t* copy = _wcsdup(L"text");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, L"text");
    std::free(copy);
    EXPECT_EQ(_wcsdup(nullptr), nullptr);
#ifdef _WIN32
    GTEST_SKIP() << "the real runtime's _wcsdup is not a fault site";
#endif
    FaultSites::failAt("alloc", 1);
    EXPECT_EQ(_wcsdup(L"text"), nullptr);
    EXPECT_TRUE(FaultSites::anyFired());
    FaultSites::reset();
}

int format(std::wstring& out, const wchar_t* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    int length = _vscwprintf(fmt, args);
    va_end(args);
    out.assign(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
    va_start(args, fmt);
    int written = _vsnwprintf(out.data(), out.size(), fmt, args);
    va_end(args);
    out.resize(static_cast<size_t>(length > 0 ? length : 0));
    EXPECT_EQ(written, length);
    return length;
}

TEST(WideStringTest, FormatReadsBareStringsAsWide) {
    std::wstring out;
    // No value halfway between two results: runtimes round those differently.
    format(out, L"%s|%c|%hs|%5.1f|%%|%8lx|%02hX", L"wide", L'w', "narrow", 2.34, 0x12abUL,
           static_cast<unsigned short>(0x7));
    EXPECT_EQ(out, L"wide|w|narrow|  2.3|%|    12ab|07");
}

TEST(WideStringTest, FormatSizesLongTexts) {
    std::wstring longText(5000, L'x');
    std::wstring out;
    EXPECT_EQ(format(out, L"[%s]", longText.c_str()), 5002);
    EXPECT_EQ(out, L"[" + longText + L"]");
}

}  // namespace
