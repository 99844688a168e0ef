/*
 * Checks how a dialog shares the keyboard with its controls: which keys move the focus, which
 * become commands and which reach the control. Keys are posted to the queue and run through a
 * message loop like a program's own, with IsDialogMessageW having the first say. The window
 * procedures are plain functions, so they report through globals, which SetUp clears before each
 * test. Focus, recorded commands and the messages the probe saw together tell where a key went.
 */
#include <gtest/gtest.h>

#include <vector>

#include "DialogApi.h"
#include "EditApi.h"
#include "WindowApi.h"
#include "WindowMessages.h"

namespace {

// What the probe answers to WM_GETDLGCODE, and the keys and commands seen.
LRESULT probeWants = 0;
std::vector<UINT> probeSaw;  // WM_KEYDOWN and WM_CHAR
std::vector<WPARAM> commands;
WNDPROC dialogProc = nullptr;

// The answer to WM_GETDLGCODE decides which keys the dialog leaves to this control, so a test sets
// probeWants before it presses a key. Messages recorded here still get their default handling.
LRESULT probeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETDLGCODE) return probeWants;
    if (message == WM_KEYDOWN || message == WM_CHAR) probeSaw.push_back(message);
    return DefWindowProcW(window, message, wParam, lParam);
}

// The dialog, subclassed to record its commands (not its edit controls'
// notifications of the focus).
LRESULT recordingDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // BN_CLICKED is 0, so a command made from Enter or Escape passes this test too, and the value
    // stored is then just the command's identifier.
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) commands.push_back(wParam);
    return CallWindowProcW(dialogProc, window, message, wParam, lParam);
}

// A dialog holding, in this order, an edit control, the probe and a second
// edit control, each a tab stop, and a child that is none.
class DialogTest : public ::testing::Test {
  protected:
    // Done once for the suite, since a class name that is already registered cannot be registered
    // again.
    static void SetUpTestSuite() {
        WNDCLASSW probeClass{};
        probeClass.lpfnWndProc = probeProc;
        probeClass.lpszClassName = L"DialogProbe";
        RegisterClassW(&probeClass);
    }

    void SetUp() override {
        probeWants = 0;
        probeSaw.clear();
        commands.clear();
        dialog = CreateWindowExW(0, WC_DIALOGW, L"", WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(dialog, nullptr);
        // The call returns the procedure it replaces; recordingDialogProc passes everything on to
        // it, or the dialog would lose its own behaviour.
        dialogProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
            dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&recordingDialogProc)));
        first = control(WC_EDITW, WS_TABSTOP);
        probe = control(L"DialogProbe", WS_TABSTOP);
        // Its handle is not kept, as the tests only need the focus to skip it.
        control(WC_EDITW, 0);
        last = control(WC_EDITW, WS_TABSTOP);
    }

    // Destroys the controls as well, since they are children of the dialog.
    void TearDown() override { DestroyWindow(dialog); }

    HWND control(const wchar_t* className, DWORD style) {
        return CreateWindowExW(0, className, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 50, 20,
                               dialog, nullptr, nullptr, nullptr);
    }

    // Posts the key to the focus (Shift to the dialog, so that the probe sees
    // only the key) and runs a dialog's message loop until the queue is empty.
    void press(int key, bool shift = false) {
        if (shift) PostMessageW(dialog, WM_KEYDOWN, VK_SHIFT, 0);
        PostMessageW(GetFocus(), WM_KEYDOWN, static_cast<WPARAM>(key), 0);
        // Posted after the key, so Shift is down while the key is handled and up again before the
        // next press.
        if (shift) PostMessageW(dialog, WM_KEYUP, VK_SHIFT, 0);
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // A true result means the message has been dealt with, so dispatching it again would
            // deliver it twice. For the rest, TranslateMessage posts the WM_CHAR, which a later
            // round of this loop picks up.
            if (!IsDialogMessageW(dialog, &message)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
    }

    HWND dialog = nullptr;
    HWND first = nullptr;
    HWND probe = nullptr;
    HWND last = nullptr;
};

TEST_F(DialogTest, KeysActAsTheControlWithTheFocusAllows) {
    // Every case starts at the probe. With no wishes, Tab goes on to last and the probe sees
    // nothing; with DLGC_WANTTAB the focus stays and the probe gets WM_KEYDOWN and WM_CHAR.
    // Wanting tabs, arrows and characters does not claim Escape, which still gives IDCANCEL;
    // DLGC_WANTALLKEYS or DLGC_WANTMESSAGE is needed to keep Enter or Escape from the dialog.
    const struct {
        int key;
        bool shift;
        LRESULT wants;
        const char* focus;  // "first", "probe" or "last" afterwards
        WPARAM command;     // 0: none
        std::vector<UINT> probeSaw;
    } cases[] = {
        {VK_TAB, false, 0, "last", 0, {}},
        {VK_TAB, true, 0, "first", 0, {}},
        {VK_TAB, false, DLGC_WANTTAB, "probe", 0, {WM_KEYDOWN, WM_CHAR}},
        {VK_RETURN, false, 0, "probe", IDOK, {}},
        {VK_ESCAPE, false, DLGC_WANTTAB | DLGC_WANTARROWS | DLGC_WANTCHARS, "probe", IDCANCEL, {}},
        {VK_RETURN, false, DLGC_WANTALLKEYS, "probe", 0, {WM_KEYDOWN, WM_CHAR}},
        {VK_ESCAPE, false, DLGC_WANTMESSAGE, "probe", 0, {WM_KEYDOWN, WM_CHAR}},
        {'A', false, 0, "probe", 0, {WM_KEYDOWN, WM_CHAR}},
    };
    for (const auto& c : cases) {
        const auto index = &c - cases;
        probeWants = c.wants;
        probeSaw.clear();
        commands.clear();
        // An earlier case may have moved the focus, and press posts to whichever window has it.
        SetFocus(probe);
        press(c.key, c.shift);
        const HWND focus = GetFocus();
        EXPECT_STREQ(focus == first   ? "first"
                     : focus == probe ? "probe"
                                      : "last",
                     c.focus)
            << "case " << index;
        EXPECT_EQ(commands, c.command != 0 ? std::vector<WPARAM>{c.command} : std::vector<WPARAM>{})
            << "case " << index;
        EXPECT_EQ(probeSaw, c.probeSaw) << "case " << index;
    }
}

TEST_F(DialogTest, TabGoesRoundTheTabStopsOnly) {
    EXPECT_EQ(GetNextDlgTabItem(dialog, last, FALSE), first);
    EXPECT_EQ(GetNextDlgTabItem(dialog, first, TRUE), last);
    // With no control to start from, forwards gives the first tab stop and backwards the last.
    EXPECT_EQ(GetNextDlgTabItem(dialog, nullptr, FALSE), first);
    EXPECT_EQ(GetNextDlgTabItem(dialog, nullptr, TRUE), last);
    SetFocus(first);
    press(VK_TAB);
    EXPECT_EQ(GetFocus(), probe);
    press(VK_TAB);
    EXPECT_EQ(GetFocus(), last) << "the child that is no tab stop is passed over";
    press(VK_TAB);
    EXPECT_EQ(GetFocus(), first);

    // TRUE in lParam says that wParam is a window handle; with FALSE it would be read as a
    // direction.
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(last), TRUE);
    EXPECT_EQ(GetFocus(), last) << "a control named";
    HWND empty =
        CreateWindowExW(0, WC_DIALOGW, L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(GetNextDlgTabItem(empty, nullptr, FALSE), nullptr);
    DestroyWindow(empty);
}

TEST_F(DialogTest, MessagesOutsideTheDialogAreNotItsOwn) {
    // A window of its own, not a child of the dialog. If its Enter were taken for the dialog's,
    // IDOK would show up in commands.
    HWND other = CreateWindowExW(0, L"DialogProbe", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                 nullptr);
    MSG message{other, WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
    EXPECT_FALSE(IsDialogMessageW(dialog, &message));
    EXPECT_FALSE(IsDialogMessageW(dialog, nullptr));
    EXPECT_TRUE(commands.empty());
    DestroyWindow(other);

    // A message for the dialog itself is dispatched to it.
    MSG own{dialog, WM_COMMAND, 42, 0, 0, {0, 0}};
    EXPECT_TRUE(IsDialogMessageW(dialog, &own));
    EXPECT_EQ(commands, std::vector<WPARAM>{42});
}

}  // namespace
