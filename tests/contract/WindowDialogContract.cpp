/*
 * Pins down how a dialog shares the keyboard with its controls: which keys move the focus, which
 * turn into IDOK or IDCANCEL, and which reach the control itself. Every test gets a fresh dialog
 * whose procedure is swapped for a recording one, with the focus on a middle control that answers
 * WM_GETDLGCODE from a variable. The two recording procedures append to vectors shared by the
 * tests, so SetUp clears them before a test starts.
 */
#include <vector>

#include "WindowContract.h"

namespace {

// What the probe answers to WM_GETDLGCODE, the keys it saw, and the
// dialog's commands (not its edit controls' notifications).
LRESULT probeWants = 0;
std::vector<WPARAM> probeKeys;
std::vector<WPARAM> commands;
WNDPROC dialogProc = nullptr;

LRESULT probeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETDLGCODE) return probeWants;
    if (message == WM_KEYDOWN) probeKeys.push_back(wParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT recordingDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The dialog's own IDOK and IDCANCEL come with a high word of 0, which is BN_CLICKED, while an
    // edit control puts a nonzero EN_ code there.
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) commands.push_back(wParam);
    return CallWindowProcW(dialogProc, window, message, wParam, lParam);
}

// A dialog holding three tab stops: an edit control, the probe and another
// edit control. Keys go through the dialog's IsDialogMessageW.
class DialogContract : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Registered once for the suite, since a second registration of the same name in one
        // process fails.
        WNDCLASSW probeClass{};
        probeClass.lpfnWndProc = probeProc;
        probeClass.lpszClassName = L"ContractProbe";
        RegisterClassW(&probeClass);
    }

    void SetUp() override {
        probeWants = 0;
        probeKeys.clear();
        commands.clear();
        dialog = CreateWindowExW(0, L"#32770", L"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(dialog, nullptr);
#if defined(_WIN32)
        SetForegroundWindow(dialog);
#endif
        // The recorder forwards through dialogProc, so the old procedure has to be stored before
        // the dialog gets its next message; creating the controls below can already send it some.
        dialogProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
            dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&recordingDialogProc)));
        // The order of creation is the tab order: first, probe, last, then round to first.
        first = control(WC_EDITW, 0);
        probe = control(L"ContractProbe", 30);
        last = control(WC_EDITW, 60);
        contract::pump(dialog);
        SetFocus(probe);
    }

    void TearDown() override {
        DestroyWindow(dialog);
    }

    HWND control(const wchar_t* className, int y) {
        return CreateWindowExW(0, className, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, y, 50, 20,
                               dialog, nullptr, nullptr, nullptr);
    }

    HWND dialog = nullptr;
    HWND first = nullptr;
    HWND probe = nullptr;
    HWND last = nullptr;
};

TEST_F(DialogContract, TabMovesTheFocusThroughTheTabStopsBothWays) {
    contract::press(VK_TAB, false, false, dialog);
    EXPECT_EQ(GetFocus(), last);
    contract::press(VK_TAB, false, false, dialog);
    EXPECT_EQ(GetFocus(), first) << "round the end";
    contract::press(VK_TAB, true, false, dialog);
    EXPECT_EQ(GetFocus(), last);
    // Here probe is the starting point although the focus is elsewhere by now: the function
    // computes a neighbour and moves nothing. TRUE asks for the one before.
    EXPECT_EQ(GetNextDlgTabItem(dialog, probe, FALSE), last);
    EXPECT_EQ(GetNextDlgTabItem(dialog, probe, TRUE), first);
    EXPECT_TRUE(probeKeys.empty());
}

TEST_F(DialogContract, EnterAndEscapeAreTheDialogsCommandsUnlessTheControlWantsThem) {
    // DLGC_WANTTAB claims Tab alone, so Enter still becomes IDOK; DLGC_WANTALLKEYS claims all
    // three keys and the dialog makes no command of them.
    struct Case {
        LRESULT wants;
        int key;
        bool reachesProbe;
        WPARAM command;  // 0: none
    };
    const Case cases[] = {
        {0, VK_RETURN, false, IDOK},
        {0, VK_ESCAPE, false, IDCANCEL},
        {DLGC_WANTTAB, VK_RETURN, false, IDOK},
        {DLGC_WANTTAB, VK_TAB, true, 0},
        {DLGC_WANTALLKEYS, VK_RETURN, true, 0},
        {DLGC_WANTALLKEYS, VK_ESCAPE, true, 0},
        {DLGC_WANTALLKEYS, VK_TAB, true, 0},
    };
    for (const auto& c : cases) {
        probeWants = c.wants;
        probeKeys.clear();
        commands.clear();
        SetFocus(probe);
        contract::press(c.key, false, false, dialog);
        // An empty vector counts as not reached and is tested first, as front() on it is
        // undefined. The streamed pointer difference is the index of the failing case.
        EXPECT_EQ(!probeKeys.empty() && probeKeys.front() == static_cast<WPARAM>(c.key),
                  c.reachesProbe)
            << &c - cases;
        if (c.command == 0) {
            EXPECT_TRUE(commands.empty()) << &c - cases;
            EXPECT_EQ(GetFocus(), probe) << &c - cases;
        } else {
            ASSERT_EQ(commands.size(), 1u) << &c - cases;
            EXPECT_EQ(LOWORD(commands[0]), c.command) << &c - cases;
        }
    }
}

// A single-line edit control, as the module's cell box is, leaves Enter and
// Escape to the dialog's keyboard, which makes them its commands; dispatched
// to the control itself they do nothing, and neither does Tab. ES_WANTRETURN
// changes none of it.
TEST_F(DialogContract, ASingleLineEditLeavesEnterAndEscapeToTheDialog) {
    struct Case {
        int key;
        bool throughDialog;
        WPARAM command;  // 0: none
    };
    const Case cases[] = {
        {VK_RETURN, true, IDOK}, {VK_ESCAPE, true, IDCANCEL}, {VK_RETURN, false, 0},
        {VK_ESCAPE, false, 0},   {VK_TAB, false, 0},
    };
    for (const DWORD style : {DWORD{0}, DWORD{ES_WANTRETURN}}) {
        HWND edit = CreateWindowExW(0, WC_EDITW, L"ab",
                                    WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | style, 0,
                                    90, 100, 20, dialog, nullptr, nullptr, nullptr);
        ASSERT_NE(edit, nullptr);
        // The key goes along in lParam, as IsDialogMessageW sends it, so the control answers for
        // this very Enter. DLGC_WANTALLKEYS is absent from the expected flags, which is why the
        // dialog may take the key.
        MSG enter{edit, WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
        EXPECT_EQ(SendMessageW(edit, WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter)),
                  DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS)
            << "all keys are not wanted";
        for (const auto& c : cases) {
            SetFocus(edit);
            SendMessageW(edit, EM_SETSEL, 2, 2);
            commands.clear();
            contract::press(c.key, false, false, c.throughDialog ? dialog : nullptr);
            // Comparing whole vectors also catches a command sent twice, and a high word other
            // than 0.
            std::vector<WPARAM> expected;
            if (c.command != 0) expected.push_back(c.command);
            EXPECT_EQ(commands, expected) << style << " " << &c - cases;
            EXPECT_EQ(GetFocus(), edit) << style << " " << &c - cases;
            wchar_t text[8] = {};
            GetWindowTextW(edit, text, 8);
            EXPECT_STREQ(text, L"ab") << style << " " << &c - cases;
        }
        DestroyWindow(edit);
    }
}

TEST_F(DialogContract, MessagesForOtherWindowsAreNotTheDialogs) {
    HWND other = contract::makeHost(100, 100);
    // Addressed to a host window that is neither the dialog nor a child of it, so Tab must not be
    // taken as navigation.
    MSG message{other, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
    EXPECT_FALSE(IsDialogMessageW(dialog, &message));
    DestroyWindow(other);
}

}  // namespace
