#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CDialog.h"
#include "CEdit.h"
#include "CRect.h"
#include "UserInput.h"

namespace {

// Counts Enter instead of closing; Escape closes it as by default.
class CountingDialog : public CDialog {
  public:
    int oks = 0;

  protected:
    void OnOK() override { ++oks; }
};

// An edit control that wants every key for itself, and keeps the key presses
// it gets from the edit control's own handling (which, inside a dialog, would
// pass Enter on to the dialog).
class GreedyEdit : public CEdit {
  public:
    std::vector<UINT> keys;

  protected:
    UINT OnGetDlgCode() { return CEdit::OnGetDlgCode() | static_cast<UINT>(DLGC_WANTALLKEYS); }
    void OnKeyDown(UINT key, UINT, UINT) { keys.push_back(key); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(GreedyEdit, CEdit)
ON_WM_GETDLGCODE()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

std::wstring text(const CWnd& window) {
    CString value;
    window.GetWindowText(value);
    return value.GetString();
}

TEST(CDialogTest, TheMessageLoopRunsTheDialogsKeyboard) {
    CountingDialog dialog;
    ASSERT_TRUE(dialog.Create(CRect(0, 0, 300, 200)));
    UserInput::activate(dialog.m_hWnd);
    CEdit first;
    CEdit second;
    GreedyEdit greedy;
    const DWORD style = WS_CHILD | WS_VISIBLE;
    ASSERT_TRUE(first.Create(style | WS_TABSTOP, CRect(0, 0, 80, 20), &dialog, 1));
    ASSERT_TRUE(second.Create(style | WS_TABSTOP, CRect(0, 30, 80, 50), &dialog, 2));
    ASSERT_TRUE(greedy.Create(style, CRect(0, 60, 80, 80), &dialog, 3));

    first.SetFocus();
    UserInput::press(VK_TAB);
    EXPECT_EQ(CWnd::GetFocus(), &second);
    UserInput::press(VK_TAB, UserInput::shift);
    EXPECT_EQ(CWnd::GetFocus(), &first);
    UserInput::type(L"ab");
    UserInput::press(VK_RETURN);
    EXPECT_EQ(dialog.oks, 1);
    EXPECT_EQ(text(first), L"ab") << "characters reach the control";

    greedy.SetFocus();
    for (int key : {VK_RETURN, VK_ESCAPE, VK_TAB}) UserInput::press(key);
    EXPECT_EQ(dialog.oks, 1) << "the control that wants every key keeps Enter";
    EXPECT_EQ(CWnd::GetFocus(), &greedy);
    const std::vector<UINT> keys{VK_RETURN, VK_ESCAPE, VK_TAB};
    EXPECT_EQ(greedy.keys, keys);

    const HWND window = dialog.m_hWnd;
    first.SetFocus();
    UserInput::press(VK_ESCAPE);
    EXPECT_FALSE(IsWindow(window)) << "Escape ends the dialog";
    EXPECT_FALSE(IsWindow(first.m_hWnd));
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

// Controls tell their parent of their changes through WM_COMMAND with their
// identifier: from controls numbered as the two commands, those are not the
// commands.
TEST(CDialogTest, OnlyCommandsEndTheDialogNotNotificationsOfControlsWithTheirNumbers) {
    CountingDialog dialog;
    ASSERT_TRUE(dialog.Create(CRect(0, 0, 300, 200)));
    CEdit cancelNumbered;
    ASSERT_TRUE(
        cancelNumbered.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 20), &dialog, IDCANCEL));
    const UINT notifications[] = {EN_SETFOCUS, EN_KILLFOCUS, EN_CHANGE};
    for (UINT code : notifications) {
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, code),
                           reinterpret_cast<LPARAM>(cancelNumbered.m_hWnd));
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, code),
                           reinterpret_cast<LPARAM>(cancelNumbered.m_hWnd));
    }
    EXPECT_EQ(dialog.oks, 0);
    EXPECT_TRUE(IsWindow(dialog.m_hWnd));
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(dialog.oks, 1);
    const HWND window = dialog.m_hWnd;
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_FALSE(IsWindow(window));
}

}  // namespace
