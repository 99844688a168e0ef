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
