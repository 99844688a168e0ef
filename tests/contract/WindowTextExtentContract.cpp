#include <string>

#include "WindowContract.h"

namespace {

// A window's device context, with the stock GUI font or a font of its own.
class TextExtentContract : public ::testing::Test {
  protected:
    void SetUp() override {
        host = contract::makeHost(100, 100);
        dc = GetDC(host);
        ASSERT_NE(dc, nullptr);
        ASSERT_NE(SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT)), nullptr);
    }

    void TearDown() override {
        ReleaseDC(host, dc);
        DestroyWindow(host);
    }

    SIZE extent(const std::wstring& text, int count = -1) {
        SIZE size{-1, -1};
        EXPECT_TRUE(GetTextExtentPoint32W(
            dc, text.c_str(), count < 0 ? static_cast<int>(text.size()) : count, &size));
        return size;
    }

    HWND host = nullptr;
    HDC dc = nullptr;
};

TEST_F(TextExtentContract, WidthsAddUpAndTheHeightIsTheFonts) {
    const LONG height = extent(L"x").cy;
    EXPECT_GT(height, 0);
    EXPECT_EQ(extent(L"").cx, 0);
    EXPECT_EQ(extent(L"").cy, 0) << "no text, no height";
    const wchar_t* pairs[][2] = {{L"Wi", L"ll"}, {L"ab", L"c"}, {L"r1", L"0c2"}, {L"  ", L"x"}};
    for (const auto& pair : pairs) {
        const std::wstring both = std::wstring(pair[0]) + pair[1];
        EXPECT_EQ(extent(both).cx, extent(pair[0]).cx + extent(pair[1]).cx) << both;
        EXPECT_EQ(extent(both).cy, height) << both;
    }
    EXPECT_EQ(extent(L"abc", 2).cx, extent(L"ab").cx) << "the count, not the terminator";
    EXPECT_GT(extent(L"ab").cx, extent(L"a").cx);
}

TEST_F(TextExtentContract, ACreatedFontIsMeasuredOnceSelectedAndTheOldOneComesBack) {
    const SIZE stock = extent(L"abc");
    HFONT font = CreateFontW(40, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, L"Tahoma");
    ASSERT_NE(font, nullptr);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(font));
    EXPECT_EQ(old, GetStockObject(DEFAULT_GUI_FONT));
    EXPECT_NEAR(extent(L"abc").cy, 40, 1) << "a positive height is the cell's";
    EXPECT_GT(extent(L"abc").cx, stock.cx);
    EXPECT_EQ(SelectObject(dc, old), reinterpret_cast<HGDIOBJ>(font));
    EXPECT_EQ(extent(L"abc").cx, stock.cx);
    EXPECT_TRUE(DeleteObject(reinterpret_cast<HGDIOBJ>(font)));
}

}  // namespace
