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
