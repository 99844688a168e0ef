#include <gtest/gtest.h>

#include <string>

#include "Utf8.h"

namespace {

TEST(Utf8Test, DecodingGivesBackWhatEncodingMade) {
    const std::wstring texts[] = {L"", L"plain", L"\u00e9t\u00e9", L"\u20ac \u6f22",
                                  L"a\U0001F600b"};
    for (const std::wstring& text : texts) {
        std::string bytes;
        ASSERT_TRUE(utf8::encode(text.c_str(), bytes));
        std::wstring back;
        EXPECT_TRUE(utf8::decode(bytes, back));
        EXPECT_EQ(back, text);
    }
    std::wstring decoded;
    ASSERT_TRUE(utf8::decode("\xF0\x9F\x98\x80", decoded));
    EXPECT_EQ(decoded, L"\U0001F600");  // a surrogate pair where wchar_t is 16 bits
}

TEST(Utf8Test, ATextOfAGivenLengthIsEncodedWholeUnlessItHoldsANulOrASurrogateAlone) {
    const struct {
        std::wstring text;
        const char* bytes;  // null: refused
    } cases[] = {
        {L"", ""},
        {L"plain", "plain"},
        {L"ab\u00e9", "ab\xC3\xA9"},  // ASCII first, then the rest
        {L"\u20ac ab", "\xE2\x82\xAC ab"},
        {std::wstring(L"a\0b", 3), nullptr},
        {std::wstring(L"\u00e9\0", 2), nullptr},
        {std::wstring(L"ab") + static_cast<wchar_t>(0xD800), nullptr},
        {static_cast<wchar_t>(0xDC00) + std::wstring(L"ab"), nullptr},
    };
    for (const auto& c : cases) {
        std::string out = "left over";
        EXPECT_EQ(utf8::encode(c.text.data(), c.text.size(), out), c.bytes != nullptr);
        EXPECT_EQ(out, c.bytes != nullptr ? c.bytes : "");
    }
    std::string out;
    ASSERT_TRUE(utf8::encode(L"abc", 2, out));  // the length, not the NUL, ends the text
    EXPECT_EQ(out, "ab");
}

// Into a caller's buffer, terminator included: a text that does not fit
// whole, a character cut at the end included, is refused as one that has no
// UTF-8 form is.
TEST(Utf8Test, ATextIsEncodedIntoABufferOnlyWhenItFitsWhole) {
    const struct {
        const wchar_t* text;
        size_t size;
        const char* bytes;  // null: refused
    } cases[] = {
        {L"", 1, ""},
        {L"ab\u00e9", 5, "ab\xC3\xA9"},
        {L"ab\u00e9", 4, nullptr},  // no room for the terminator
        {L"ab\u00e9", 3, nullptr},  // the character itself cut
        {L"a\U0001F600", 6, "a\xF0\x9F\x98\x80"},
        {L"ab", 0, nullptr},
        {nullptr, 4, nullptr},
    };
    for (const auto& c : cases) {
        char out[8] = "left";
        EXPECT_EQ(utf8::encode(c.text, out, c.size), c.bytes != nullptr) << c.size;
        if (c.size > 0) {
            EXPECT_STREQ(out, c.bytes != nullptr ? c.bytes : "") << c.size;
        }
    }
    const wchar_t lone[] = {L'a', static_cast<wchar_t>(0xDC00), L'\0'};
    char out[8];
    EXPECT_FALSE(utf8::encode(lone, out, sizeof out));
    EXPECT_STREQ(out, "");
}

TEST(Utf8Test, BytesThatAreNotWellFormedDecodeToNothing) {
    const char* const bad[] = {
        "\x80",              // a continuation byte alone
        "a\xC3",             // a sequence cut short
        "\xC0\xAF",          // an overlong form of '/'
        "\xED\xA0\x80",      // a surrogate
        "\xF4\x90\x80\x80",  // past U+10FFFF
        "\xC3\x28",          // a lead byte without its continuation
    };
    for (const char* bytes : bad) {
        std::wstring out = L"left over";
        EXPECT_FALSE(utf8::decode(bytes, out)) << bytes;
        EXPECT_TRUE(out.empty());
    }
}

}  // namespace
