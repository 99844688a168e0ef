#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GdiApi.h"
#include "WindowApi.h"
#include "WindowMessages.h"

namespace {

struct Entry {
    HWND window;
    UINT message;
    WPARAM wParam;
    bool operator==(const Entry& other) const {
        return window == other.window && message == other.message && wParam == other.wParam;
    }
};

std::vector<Entry> journal;
bool failCreate = false;
bool destroyOnKillFocus = false;

// Records the messages that make a window's life; answers by default.
LRESULT recorderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCCREATE:
        case WM_DESTROY:
        case WM_NCDESTROY:
        case WM_SETFOCUS:
        case WM_CHAR:
        case WM_KEYDOWN:
        case WM_USER:
        case WM_STYLECHANGED:
            journal.push_back(
                {window, message, message == WM_SETFOCUS || message == WM_CHAR ? wParam : 0});
            break;
        case WM_CREATE:
            journal.push_back({window, message, 0});
            if (failCreate) return -1;
            break;
        case WM_KILLFOCUS:
            journal.push_back({window, message, wParam});
            if (destroyOnKillFocus) DestroyWindow(window);
            break;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class WindowManagerTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = recorderProc;
        windowClass.lpszClassName = L"Recorder";
        ASSERT_NE(RegisterClassW(&windowClass), 0);
    }

    void SetUp() override {
        journal.clear();
        failCreate = false;
        destroyOnKillFocus = false;
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    void TearDown() override {
        for (HWND window : made) DestroyWindow(window);
        SetFocus(nullptr);
    }

    HWND make(HWND parent = nullptr, int id = 0, RECT rect = {0, 0, 100, 50}, DWORD style = 0) {
        HWND window =
            CreateWindowExW(0, L"Recorder", L"", style | (parent ? WS_CHILD : 0), rect.left,
                            rect.top, rect.right - rect.left, rect.bottom - rect.top, parent,
                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
        if (window != nullptr && parent == nullptr) made.push_back(window);
        return window;
    }

    std::vector<HWND> made;
};

TEST_F(WindowManagerTest, CreationAndDestructionComeInTheSystemsOrder) {
    HWND parent = make();
    HWND child = make(parent, 7);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(GetParent(child), parent);
    EXPECT_EQ(GetDlgItem(parent, 7), child);
    EXPECT_EQ(GetDlgCtrlID(child), 7);

    EXPECT_TRUE(DestroyWindow(parent));
    const std::vector<Entry> expected{{parent, WM_NCCREATE, 0}, {parent, WM_CREATE, 0},
                                      {child, WM_NCCREATE, 0},  {child, WM_CREATE, 0},
                                      {parent, WM_DESTROY, 0},  {child, WM_DESTROY, 0},
                                      {child, WM_NCDESTROY, 0}, {parent, WM_NCDESTROY, 0}};
    EXPECT_EQ(journal, expected);
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
}

TEST_F(WindowManagerTest, AHandleOutlivingItsWindowNamesNothing) {
    HWND window = make();
    DestroyWindow(window);
    journal.clear();
    EXPECT_EQ(SendMessageW(window, WM_USER, 0, 0), 0);
    EXPECT_FALSE(DestroyWindow(window));
    EXPECT_FALSE(PostMessageW(window, WM_USER, 0, 0));
    EXPECT_EQ(SetFocus(window), nullptr);
    EXPECT_TRUE(journal.empty());

    // A window made later never gets the old handle.
    EXPECT_NE(make(), window);
}

TEST_F(WindowManagerTest, ACreationRefusedInWmCreateDestroysTheWindow) {
    failCreate = true;
    EXPECT_EQ(make(), nullptr);
    ASSERT_EQ(journal.size(), 3u) << "no WM_DESTROY";
    EXPECT_EQ(journal[2].message, static_cast<UINT>(WM_NCDESTROY));
    EXPECT_FALSE(IsWindow(journal[0].window));
}

TEST_F(WindowManagerTest, FocusLeavesTheOldWindowBeforeReachingTheNewOne) {
    HWND a = make();
    HWND b = make();
    EXPECT_EQ(SetFocus(a), nullptr);
    journal.clear();
    EXPECT_EQ(SetFocus(b), a);
    const std::vector<Entry> expected{{a, WM_KILLFOCUS, reinterpret_cast<WPARAM>(b)},
                                      {b, WM_SETFOCUS, reinterpret_cast<WPARAM>(a)}};
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(GetFocus(), b);
    journal.clear();
    EXPECT_EQ(SetFocus(b), b);
    EXPECT_TRUE(journal.empty());
}

TEST_F(WindowManagerTest, AWindowMayDestroyItselfWhenItLosesTheFocus) {
    HWND a = make();
    HWND b = make();
    SetFocus(a);
    destroyOnKillFocus = true;
    SetFocus(b);
    destroyOnKillFocus = false;
    EXPECT_FALSE(IsWindow(a));
    EXPECT_EQ(GetFocus(), b);
    EXPECT_EQ(journal.back(), (Entry{b, WM_SETFOCUS, reinterpret_cast<WPARAM>(a)}));
}

TEST_F(WindowManagerTest, DestroyingAnAncestorTakesTheFocusFirst) {
    HWND parent = make();
    HWND child = make(parent, 1);
    SetFocus(child);
    journal.clear();
    DestroyWindow(parent);
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.front(), (Entry{child, WM_KILLFOCUS, 0}));
    EXPECT_EQ(journal[1], (Entry{parent, WM_DESTROY, 0}));
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(WindowManagerTest, AChildThatDestroysItselfWhileItsParentGoesIsDestroyedOnce) {
    HWND parent = make();
    HWND child = make(parent, 1);
    SetFocus(child);
    destroyOnKillFocus = true;
    journal.clear();
    EXPECT_TRUE(DestroyWindow(parent));
    int childDestroys = 0;
    for (const Entry& entry : journal) {
        if (entry.window == child && entry.message == WM_NCDESTROY) ++childDestroys;
    }
    EXPECT_EQ(childDestroys, 1);
    EXPECT_EQ(journal.back(), (Entry{parent, WM_NCDESTROY, 0}));
}

TEST_F(WindowManagerTest, TheQueueHandsOutMessagesInOrderAndSaysWhenItIsEmpty) {
    HWND window = make();
    PostMessageW(window, WM_USER, 1, 0);
    PostMessageW(nullptr, WM_USER, 2, 0);
    PostQuitMessage(3);
    MSG message{};
    EXPECT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(message.wParam, 1u);
    EXPECT_EQ(GetMessageW(&message, nullptr, 0, 0), TRUE);
    EXPECT_EQ(message.wParam, 1u);
    EXPECT_EQ(GetMessageW(&message, nullptr, 0, 0), TRUE);
    EXPECT_EQ(message.hwnd, nullptr);
    EXPECT_EQ(DispatchMessageW(&message), 0);
    EXPECT_EQ(GetMessageW(&message, nullptr, 0, 0), FALSE);
    EXPECT_EQ(message.wParam, 3u);
    EXPECT_EQ(GetMessageW(&message, nullptr, 0, 0), -1);
    EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowManagerTest, AMessageForAWindowDestroyedMeanwhileIsDropped) {
    HWND window = make();
    PostMessageW(window, WM_USER, 0, 0);
    DestroyWindow(window);
    journal.clear();
    MSG message{};
    ASSERT_EQ(GetMessageW(&message, nullptr, 0, 0), TRUE);
    EXPECT_EQ(DispatchMessageW(&message), 0);
    EXPECT_TRUE(journal.empty());
}

// Takes every queued message as a message loop does.
void runQueue() {
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

struct TranslationCase {
    int key;
    bool shift;
    bool control;
    wchar_t character;  // 0: none
};

TEST_F(WindowManagerTest, KeyDownsOfCharacterKeysBecomeCharacters) {
    const TranslationCase cases[] = {
        {'A', false, false, L'a'},     {'A', true, false, L'A'},       {'Z', false, true, 26},
        {'7', false, false, L'7'},     {VK_SPACE, false, false, L' '}, {VK_TAB, true, false, 9},
        {VK_RETURN, false, false, 13}, {VK_ESCAPE, false, false, 27},  {VK_BACK, false, false, 8},
        {VK_DELETE, false, false, 0},  {VK_LEFT, false, false, 0},     {VK_SHIFT, false, false, 0},
    };
    HWND window = make();
    for (const auto& c : cases) {
        journal.clear();
        if (c.shift) PostMessageW(window, WM_KEYDOWN, VK_SHIFT, 0);
        if (c.control) PostMessageW(window, WM_KEYDOWN, VK_CONTROL, 0);
        PostMessageW(window, WM_KEYDOWN, static_cast<WPARAM>(c.key), 0);
        PostMessageW(window, WM_KEYUP, VK_SHIFT, 0);
        PostMessageW(window, WM_KEYUP, VK_CONTROL, 0);
        runQueue();
        std::vector<WPARAM> characters;
        for (const Entry& entry : journal) {
            if (entry.message == WM_CHAR) characters.push_back(entry.wParam);
        }
        const std::vector<WPARAM> expected =
            c.character != 0 ? std::vector<WPARAM>{static_cast<WPARAM>(c.character)}
                             : std::vector<WPARAM>{};
        EXPECT_EQ(characters, expected) << "key " << c.key;
    }
}

TEST_F(WindowManagerTest, KeyStateFollowsTheKeyMessagesTaken) {
    HWND window = make();
    const SHORT before = GetKeyState(VK_SHIFT);
    EXPECT_GE(before, 0);
    PostMessageW(window, WM_KEYDOWN, VK_SHIFT, 0);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0) << "posting alone changes nothing";
    MSG message{};
    GetMessageW(&message, nullptr, 0, 0);
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    EXPECT_NE(GetKeyState(VK_SHIFT) & 1, before & 1) << "each press toggles";
    PostMessageW(window, WM_KEYUP, VK_SHIFT, 0);
    GetMessageW(&message, nullptr, 0, 0);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

TEST_F(WindowManagerTest, ABorderTakesAPixelOnEachSide) {
    HWND parent = make(nullptr, 0, {10, 20, 210, 120}, WS_BORDER);
    HWND child = make(parent, 1, {5, 6, 45, 26}, WS_BORDER);
    RECT client{};
    GetClientRect(parent, &client);
    EXPECT_EQ(client.right, 198);
    EXPECT_EQ(client.bottom, 98);
    GetClientRect(child, &client);
    EXPECT_EQ(client.right, 38);
    EXPECT_EQ(client.bottom, 18);

    RECT window{};
    GetWindowRect(child, &window);
    EXPECT_EQ(window.left, 10 + 1 + 5);
    EXPECT_EQ(window.top, 20 + 1 + 6);
    EXPECT_EQ(window.right - window.left, 40);

    POINT point{0, 0};
    MapWindowPoints(child, parent, &point, 1);
    EXPECT_EQ(point.x, 6);
    EXPECT_EQ(point.y, 7);
    ScreenToClient(parent, &point);
    EXPECT_EQ(point.x, 6 - 11);
}

TEST_F(WindowManagerTest, TheChildUnderAPointIsTheFirstMadeOfThoseThere) {
    HWND parent = make(nullptr, 0, {0, 0, 100, 100});
    HWND above = make(parent, 1, {0, 0, 50, 50});
    HWND below = make(parent, 2, {40, 40, 60, 60});
    EXPECT_EQ(ChildWindowFromPoint(parent, {10, 10}), above);
    EXPECT_EQ(ChildWindowFromPoint(parent, {45, 45}), above);
    EXPECT_EQ(ChildWindowFromPoint(parent, {55, 55}), below);
    EXPECT_EQ(ChildWindowFromPoint(parent, {50, 10}), parent) << "right edge is outside";
    EXPECT_EQ(ChildWindowFromPoint(parent, {100, 10}), nullptr);
}

TEST_F(WindowManagerTest, ChildrenAreWalkedInCreationOrder) {
    HWND parent = make();
    EXPECT_EQ(GetWindow(parent, GW_CHILD), nullptr);
    HWND a = make(parent, 1);
    HWND b = make(parent, 2);
    HWND c = make(parent, 3);
    EXPECT_EQ(GetWindow(parent, GW_CHILD), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetWindow(parent, GW_HWNDNEXT), nullptr) << "a window without parent";
    DestroyWindow(b);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), c);
    EXPECT_EQ(GetWindow(b, GW_CHILD), nullptr);
}

TEST_F(WindowManagerTest, StylesAreReadAndChangedWithNotice) {
    HWND window = make(nullptr, 0, {0, 0, 10, 10}, WS_BORDER);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), WS_BORDER);
    journal.clear();
    EXPECT_EQ(static_cast<DWORD>(SetWindowLongW(window, GWL_STYLE, 0)), WS_BORDER);
    EXPECT_EQ(GetWindowLongW(window, GWL_STYLE), 0);
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].message, static_cast<UINT>(WM_STYLECHANGED));
}

TEST_F(WindowManagerTest, InvalidatedAreasGrowTheUpdateRectangle) {
    HWND window = make(nullptr, 0, {0, 0, 100, 100});
    RECT update{};
    EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));
    const RECT first{10, 10, 20, 20};
    const RECT second{50, 5, 60, 15};
    InvalidateRect(window, &first, TRUE);
    InvalidateRect(window, &second, FALSE);
    EXPECT_TRUE(GetUpdateRect(window, &update, FALSE));
    EXPECT_EQ(update.left, 10);
    EXPECT_EQ(update.top, 5);
    EXPECT_EQ(update.right, 60);
    EXPECT_EQ(update.bottom, 20);
    ValidateRect(window, nullptr);
    EXPECT_FALSE(GetUpdateRect(window, &update, FALSE));
}

struct ExtentCase {
    int height;
    int width;
    const wchar_t* text;
    LONG cx;
    LONG cy;
};

TEST_F(WindowManagerTest, TextExtentsUseFixedAdvances) {
    const ExtentCase cases[] = {
        {0, 0, L"", 0, 0},  // no text, no height
        {0, 0, L"abc", 24, 16},
        {0, 0, L"中文", 32, 16},
        {0, 0, L"a中b", 32, 16},
        {0, 0, L"\uFF21\uAC00", 32, 16},  // full-width A, a Hangul syllable
        {0, 0, L"\U00020000", 16, 16},    // one character, one or two code units
        {-20, 0, L"ab", 20, 20},
        {12, 7, L"a中", 21, 12},
    };
    HWND window = make();
    for (const auto& c : cases) {
        HDC dc = GetDC(window);
        HFONT font = c.height != 0
                         ? CreateFontW(c.height, c.width, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, L"Any")
                         : nullptr;
        HGDIOBJ old = font != nullptr ? SelectObject(dc, reinterpret_cast<HGDIOBJ>(font)) : nullptr;
        SIZE size{};
        const int length = static_cast<int>(std::wstring(c.text).size());
        ASSERT_TRUE(GetTextExtentPoint32W(dc, c.text, length, &size));
        EXPECT_EQ(size.cx, c.cx) << "case " << (&c - cases);
        EXPECT_EQ(size.cy, c.cy) << "case " << (&c - cases);
        if (old != nullptr) SelectObject(dc, old);
        ReleaseDC(window, dc);
        if (font != nullptr) {
            EXPECT_TRUE(DeleteObject(reinterpret_cast<HGDIOBJ>(font)));
        }
    }
    EXPECT_FALSE(DeleteObject(GetStockObject(DEFAULT_GUI_FONT)));
    SIZE size{};
    EXPECT_FALSE(GetTextExtentPoint32W(nullptr, L"a", 1, &size));
}

}  // namespace
