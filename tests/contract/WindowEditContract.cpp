#include <string>
#include <utility>
#include <vector>

#include "WindowContract.h"

namespace {

// A single-line edit control with the focus, in a host window.
class EditContract : public ::testing::Test {
  protected:
    void SetUp() override {
        host = contract::makeHost(300, 100);
        edit = CreateWindowExW(0, WC_EDITW, L"", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                               10, 10, 200, 24, host, nullptr, nullptr, nullptr);
        ASSERT_NE(edit, nullptr);
        SetFocus(edit);
        contract::pump();
        ASSERT_EQ(GetFocus(), edit);
    }

    void TearDown() override { DestroyWindow(host); }

    std::wstring text() {
        wchar_t buffer[64] = {};
        GetWindowTextW(edit, buffer, 64);
        return buffer;
    }

    // The selection's ends, in order.
    std::pair<DWORD, DWORD> selection() {
        DWORD start = 0;
        DWORD end = 0;
        SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }

    using Selection = std::pair<DWORD, DWORD>;

    HWND host = nullptr;
    HWND edit = nullptr;
};

TEST_F(EditContract, KeysTypeAtTheCaretAndTheTextIsTheWindowText) {
    contract::type(L"abc");
    EXPECT_EQ(text(), L"abc");
    EXPECT_EQ(selection(), Selection(3, 3));
    contract::press(VK_LEFT);
    contract::type(L"x");
    EXPECT_EQ(text(), L"abxc");
    EXPECT_EQ(selection(), Selection(3, 3));
    contract::press('D', true);
    EXPECT_EQ(text(), L"abxDc") << "Shift gives the capital";
}

TEST_F(EditContract, ShiftMovesTheCaretEndOfTheSelection) {
    struct Key {
        int key;
        bool shift;
    };
    struct Case {
        std::vector<Key> keys;
        DWORD start;
        DWORD end;
    };
    // From "abcd" with the caret at its end. The end that moved last is the
    // caret, a further Shift key moves that end, and an arrow without Shift
    // steps from it, dropping the selection.
    const Case cases[] = {
        {{{VK_HOME, false}}, 0, 0},
        {{{VK_LEFT, false}, {VK_HOME, true}}, 0, 3},
        {{{VK_HOME, false}, {VK_END, true}}, 0, 4},
        {{{VK_LEFT, true}, {VK_LEFT, true}}, 2, 4},
        {{{VK_LEFT, true}, {VK_LEFT, true}, {VK_RIGHT, true}}, 3, 4},
        {{{VK_HOME, false}, {VK_RIGHT, true}, {VK_RIGHT, true}, {VK_LEFT, true}}, 0, 1},
        {{{VK_LEFT, true}, {VK_LEFT, false}}, 2, 2},
        {{{VK_LEFT, true}, {VK_LEFT, true}, {VK_RIGHT, false}}, 3, 3},
        {{{VK_HOME, false}, {VK_RIGHT, true}, {VK_LEFT, false}}, 0, 0},
        {{{VK_HOME, false}, {VK_RIGHT, true}, {VK_RIGHT, false}}, 2, 2},
    };
    for (const auto& c : cases) {
        SetWindowTextW(edit, L"abcd");
        SendMessageW(edit, EM_SETSEL, 4, 4);
        for (const auto& key : c.keys) contract::press(key.key, key.shift);
        EXPECT_EQ(selection(), Selection(c.start, c.end)) << &c - cases;
        EXPECT_EQ(text(), L"abcd");
    }
}

TEST_F(EditContract, BackspaceAndDeleteRemoveTheSelectionOrACharacter) {
    contract::type(L"abcd");
    contract::press(VK_LEFT);
    contract::press(VK_LEFT);
    contract::press(VK_BACK);
    EXPECT_EQ(text(), L"acd");
    EXPECT_EQ(selection(), Selection(1, 1));
    contract::press(VK_DELETE);
    EXPECT_EQ(text(), L"ad");
    EXPECT_EQ(selection(), Selection(1, 1));
    contract::press(VK_END, true);
    contract::type(L"z");
    EXPECT_EQ(text(), L"az") << "a character replaces the selection";
    SendMessageW(edit, EM_SETSEL, 0, static_cast<LPARAM>(-1));
    contract::press(VK_BACK);
    EXPECT_EQ(text(), L"");
}

TEST_F(EditContract, SetSelSelectsToTheEndOrDropsTheSelectionAtItsEnd) {
    SetWindowTextW(edit, L"abcd");
    SendMessageW(edit, EM_SETSEL, 0, static_cast<LPARAM>(-1));
    EXPECT_EQ(selection(), Selection(0, 4));
    const LRESULT both = SendMessageW(edit, EM_GETSEL, 0, 0);
    EXPECT_EQ(LOWORD(static_cast<UINT_PTR>(both)), 0);
    EXPECT_EQ(HIWORD(static_cast<UINT_PTR>(both)), 4);
    SendMessageW(edit, EM_SETSEL, 1, 3);
    SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(-1), 0);
    EXPECT_EQ(selection(), Selection(3, 3));
}

}  // namespace
