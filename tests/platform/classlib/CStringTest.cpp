/*
 * Checks the wide string class: formatting, trimming, comparing, slicing, indexing and direct
 * buffer access. Out-of-range lengths and null text are expected to give shortened or empty text,
 * whereas a bad index throws an exception that the catcher must release with Delete.
 */
#include <gtest/gtest.h>

#include <cwctype>
#include <string>

#include "CInvalidArgException.h"
#include "CString.h"

namespace {

TEST(CStringTest, FormatReplacesTheText) {
    CString text(L"old");
    text.Format(L"(%s . %g)", L"code", 2.5);
    EXPECT_STREQ(text, L"(code . 2.5)");
    text.AppendFormat(L"%d", -3);
    EXPECT_STREQ(text, L"(code . 2.5)-3");
}

TEST(CStringTest, FormatWritesTextsOfAnyLengthWhole) {
    // Around the length that fits a small buffer at once, and far past it.
    for (size_t length : {254u, 255u, 256u, 257u, 5000u}) {
        const std::wstring long_(length, L'x');
        CString text(L"old");
        text.Format(L"%s", long_.c_str());
        EXPECT_EQ(std::wstring(text.GetString()), long_) << length;
        text.AppendFormat(L"<%d>", 7);
        EXPECT_EQ(std::wstring(text.GetString()), long_ + L"<7>") << length;
    }
}

TEST(CStringTest, TrimRemovesWhiteSpaceAtTheEndsOnly) {
    CString text(L" \t a b \r\n");
    // Trimming changes the string it is called on, so each call works on a copy until the last
    // one.
    EXPECT_STREQ(CString(text).TrimLeft(), L"a b \r\n");
    EXPECT_STREQ(CString(text).TrimRight(), L" \t a b");
    EXPECT_STREQ(text.Trim(), L"a b");
    EXPECT_STREQ(CString(L"   ").Trim(), L"");
}

TEST(CStringTest, TrimTakesTheAsciiWhiteSpaceTheRuntimeKnows) {
    // Starts at 1 because a zero character would end the text. Each character is set on both sides
    // of an x: a space must vanish from both ends, anything else must stay.
    for (wchar_t c = 1; c < 0x80; ++c) {
        const bool space = std::iswspace(static_cast<wint_t>(c)) != 0;
        CString text(c);
        text += L'x';
        text += c;
        const std::wstring kept = {c, L'x', c};
        EXPECT_EQ(std::wstring(text.Trim().GetString()), space ? L"x" : kept)
            << static_cast<int>(c);
    }
}

TEST(CStringTest, ComparesOrdinallyAndIgnoringCase) {
    CString text(L"Alpha");
    // Ordinal order goes by character code, and 'A' (65) is below 'a' (97).
    EXPECT_LT(text.Compare(L"alpha"), 0);
    EXPECT_EQ(text.CompareNoCase(L"ALPHA"), 0);
    EXPECT_TRUE(text == L"Alpha");
    EXPECT_TRUE(text != CString(L"alpha"));
    EXPECT_GT(text.Compare(nullptr), 0);  // null reads as empty
}

TEST(CStringTest, NullAndNegativeLengthsGiveEmptyText) {
    EXPECT_TRUE(CString(static_cast<const wchar_t*>(nullptr)).IsEmpty());
    EXPECT_TRUE(CString(L"abc", -1).IsEmpty());
    EXPECT_TRUE(CString(L'x', 0).IsEmpty());
    // The count is cut to what is left: from index 2 of six characters, that is four.
    EXPECT_STREQ(CString(L"abcdef").Mid(2, 100), L"cdef");
    EXPECT_STREQ(CString(L"abc").Left(-1), L"");
    EXPECT_STREQ(CString(L"abc").Right(2), L"bc");
}

TEST(CStringTest, IndexOutsideTheTextThrowsInvalidArgument) {
    CString text(L"ab");
    EXPECT_EQ(text.GetAt(1), L'b');
    try {
        // The length itself is already outside: "ab" has the indexes 0 and 1.
        text.GetAt(2);
        FAIL() << "no exception";
    } catch (CInvalidArgException* error) {
        error->Delete();
    }
}

TEST(CStringTest, BufferRoundTrip) {
    CString text;
    wchar_t* buffer = text.GetBuffer(8);
    buffer[0] = L'h';
    buffer[1] = L'i';
    buffer[2] = L'\0';
    // Without an argument the length is measured up to the terminator, so the zero written at
    // index 2 is required and makes it 2.
    text.ReleaseBuffer();
    EXPECT_EQ(text.GetLength(), 2);
    EXPECT_STREQ(text, L"hi");
}

}  // namespace
