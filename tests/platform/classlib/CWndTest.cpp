/*
 * Checks how CWnd objects and their windows work together: the path of a message, the lifetime of
 * object and window, and the plain wrappers. Typed keys pass PreTranslateMessage first and then
 * the message maps, from the most derived class towards the base. The small classes here write
 * each step into a shared log, which a test compares as a whole, so that a missing, extra or
 * misplaced call fails it. The fixture clears the log and creates and activates a parent window
 * before each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CEdit.h"
#include "CListCtrl.h"
#include "CWindowDC.h"
#include "CWnd.h"
#include "UserInput.h"

namespace {

std::vector<std::string> calls;
// Kept outside the objects, because it is read after they are gone.
int deletions = 0;

// An edit box that handles characters and keys in its own map.
class KeyedEdit : public CEdit {
  public:
    // Answering true ends the message's way: it is neither translated nor dispatched. Only
    // WM_KEYDOWN can be held back, but every message that comes by is logged.
    BOOL PreTranslateMessage(MSG* message) override {
        calls.push_back("pre " + std::to_string(message->message));
        return swallowKeys && message->message == WM_KEYDOWN;
    }
    bool swallowKeys = false;

  protected:
    void OnChar(UINT character, UINT repeat, UINT flags) {
        calls.push_back("base char " + std::to_string(character));
        CEdit::OnChar(character, repeat, flags);
    }
    void OnKeyDown(UINT key, UINT repeat, UINT flags) {
        calls.push_back("base key " + std::to_string(key));
        CEdit::OnKeyDown(key, repeat, flags);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(KeyedEdit, CEdit)
ON_WM_CHAR()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

// Replaces only the character handler; keys still reach the base's.
class UpperEdit : public KeyedEdit {
  protected:
    // Reached through the ON_WM_CHAR entry below, and hands on to the base by an explicit call;
    // without that call neither KeyedEdit nor the control would get the character.
    void OnChar(UINT character, UINT repeat, UINT flags) {
        calls.push_back("upper char " + std::to_string(character));
        if (character == 'x') return;  // swallowed: the control never sees it
        KeyedEdit::OnChar(character, repeat, flags);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(UpperEdit, KeyedEdit)
ON_WM_CHAR()
END_MESSAGE_MAP()

// Deletes itself on its last message, and destroys itself on Escape.
class SelfDeletingEdit : public CEdit {
  public:
    ~SelfDeletingEdit() override { ++deletions; }

  protected:
    void OnChar(UINT character, UINT repeat, UINT flags) {
        // 27 is the character Escape produces. DestroyWindow leads to OnNcDestroy, which deletes
        // this object, so the handler must return at once without touching a member.
        if (character == 27) {
            DestroyWindow();
            return;
        }
        CEdit::OnChar(character, repeat, flags);
    }
    // The base goes first, while the object still exists, and nothing may follow the delete.
    // Objects of this class must therefore be created with new.
    void OnNcDestroy() {
        CEdit::OnNcDestroy();
        delete this;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SelfDeletingEdit, CEdit)
ON_WM_CHAR()
ON_WM_NCDESTROY()
END_MESSAGE_MAP()

// A list that takes back its end-of-edit notifications.
class ReflectingList : public CListCtrl {
  protected:
    // The result travels back through the parent and becomes the return value of its SendMessage,
    // where the test looks for 42.
    void OnEndEdit(NMHDR* header, LRESULT* result) {
        calls.push_back("reflected " + std::to_string(header->idFrom));
        *result = 42;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ReflectingList, CListCtrl)
ON_NOTIFY_REFLECT(LVN_ENDLABELEDITW, OnEndEdit)
END_MESSAGE_MAP()

// Refuses its creation.
class RefusingWnd : public CEdit {
  protected:
    // Answering -1 to WM_CREATE makes the system destroy the new window and the creation call
    // fail.
    int OnCreate(CREATESTRUCTW*) { return -1; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(RefusingWnd, CEdit)
ON_WM_CREATE()
END_MESSAGE_MAP()

class CWndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        calls.clear();
        deletions = 0;
        ASSERT_TRUE(frame.CreateEx(0, L"Edit", L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300),
                                   nullptr, 0));
        UserInput::activate(frame.m_hWnd);
    }

    std::wstring text(CWnd& window) {
        CString value;
        window.GetWindowText(value);
        return value.GetString();
    }

    // Outlives the controls that a test declares in its body, so those go before their parent.
    CWnd frame;
};

TEST_F(CWndTest, MessagesGoToTheFirstMapThatHandlesThem) {
    UpperEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD, CRect(0, 0, 100, 20), &frame, 5));
    EXPECT_EQ(CWnd::FromHandlePermanent(edit.m_hWnd), &edit);
    edit.SetFocus();
    UserInput::type(L"ax");
    EXPECT_EQ(text(edit), L"a");
    // Each key gives key down (256), character (258) and key up (257). Key codes are those of the
    // capital letter, 65 for "a", and character codes are 97 and 120. UpperEdit has no entry for
    // key down, so the base's handler logs it; "x" stops in UpperEdit and has no "base char" line.
    const std::vector<std::string> expected{
        "pre 256", "base key 65", "pre 258", "upper char 97",  "base char 97", "pre 257",
        "pre 256", "base key 88", "pre 258", "upper char 120", "pre 257"};
    EXPECT_EQ(calls, expected);
}

TEST_F(CWndTest, APreTranslationHookThatAnswersTrueKeepsTheMessage) {
    KeyedEdit edit;
    edit.Create(WS_CHILD, CRect(0, 0, 100, 20), &frame, 5);
    edit.swallowKeys = true;
    edit.SetFocus();
    UserInput::type(L"a");
    EXPECT_EQ(text(edit), L"") << "neither dispatched nor translated";
    // The swallowed key down is never translated, so no 258 follows. The key up still passes the
    // hook.
    const std::vector<std::string> expected{"pre 256", "pre 257"};
    EXPECT_EQ(calls, expected);
}

TEST_F(CWndTest, TheParentHandsNotificationsBackToTheChild) {
    ReflectingList list;
    ASSERT_TRUE(list.Create(WS_CHILD | LVS_REPORT, CRect(0, 0, 100, 100), &frame, 9));
    // The identifier differs from the 9 sent with the message, so the log shows that the handler
    // got this very header.
    NMHDR header{list.m_hWnd, 1001, LVN_ENDLABELEDITW};
    EXPECT_EQ(frame.SendMessage(WM_NOTIFY, 9, reinterpret_cast<LPARAM>(&header)), 42);
    // The list's map has no entry for this code, so the result stays 0 and nothing is logged.
    header.code = LVN_FIRST - 1;
    EXPECT_EQ(frame.SendMessage(WM_NOTIFY, 9, reinterpret_cast<LPARAM>(&header)), 0);
    // The handle belongs to a real window, but no CWnd stands for it, so there is nobody to hand
    // the notification to.
    header.hwndFrom = GetDlgItem(list.m_hWnd, 0);  // the header has no object
    header.code = LVN_ENDLABELEDITW;
    EXPECT_EQ(frame.SendMessage(WM_NOTIFY, 9, reinterpret_cast<LPARAM>(&header)), 0);
    const std::vector<std::string> expected{"reflected 1001"};
    EXPECT_EQ(calls, expected);
}

// Tries three ways to the same end: a direct call, a key handled by the window itself, and the
// destruction of the parent. The count must rise by exactly one each time.
TEST_F(CWndTest, AWindowDeletesItselfWhateverDestroysIt) {
    auto* byCall = new SelfDeletingEdit;
    byCall->Create(WS_CHILD, CRect(0, 0, 10, 10), &frame, 1);
    // Saved beforehand, since the object may not be read after DestroyWindow.
    HWND handle = byCall->m_hWnd;
    byCall->DestroyWindow();
    EXPECT_EQ(deletions, 1);
    // An entry left here would lead from the handle to a deleted object.
    EXPECT_EQ(CWnd::FromHandlePermanent(handle), nullptr);

    auto* byKey = new SelfDeletingEdit;
    byKey->Create(WS_CHILD, CRect(0, 0, 10, 10), &frame, 2);
    byKey->SetFocus();
    // "a" goes on to the control as usual, then Escape destroys it in the middle of its own
    // handler.
    UserInput::type(L"a\x1b");
    EXPECT_EQ(deletions, 2);
    EXPECT_EQ(GetFocus(), nullptr);

    auto* byParent = new SelfDeletingEdit;
    byParent->Create(WS_CHILD, CRect(0, 0, 10, 10), &frame, 3);
    frame.DestroyWindow();
    EXPECT_EQ(deletions, 3);
    EXPECT_EQ(frame.m_hWnd, nullptr);
}

TEST_F(CWndTest, TheObjectsEndDestroysItsWindow) {
    HWND handle = nullptr;
    {
        CEdit edit;
        edit.Create(WS_CHILD, CRect(0, 0, 10, 10), &frame, 1);
        handle = edit.m_hWnd;
        EXPECT_TRUE(IsWindow(handle));
        // The object already has a window; a second one would make it lose track of the first.
        EXPECT_FALSE(edit.Create(WS_CHILD, CRect(0, 0, 10, 10), &frame, 1)) << "one window each";
    }
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(CWnd::FromHandlePermanent(handle), nullptr);
}

TEST_F(CWndTest, ARefusedCreationLeavesNoWindow) {
    RefusingWnd refused;
    EXPECT_FALSE(refused.Create(WS_CHILD, CRect(0, 0, 10, 10), &frame, 1));
    EXPECT_EQ(refused.m_hWnd, nullptr);
    // Asks the parent too, as a cleared m_hWnd alone would not show that the window is gone.
    EXPECT_EQ(GetDlgItem(frame.m_hWnd, 1), nullptr);
    // The handle 1 is no window, so the creation must fail for want of a parent.
    CEdit unknownParent;
    EXPECT_FALSE(unknownParent.CreateEx(0, L"Edit", L"", WS_CHILD, 0, 0, 1, 1,
                                        reinterpret_cast<HWND>(std::uintptr_t{1}), nullptr));
}

TEST_F(CWndTest, WrappersReachTheirWindow) {
    CListCtrl list;
    list.Create(WS_CHILD | LVS_REPORT, CRect(10, 10, 210, 110), &frame, 4);
    EXPECT_EQ(list.GetParent(), &frame);
    EXPECT_EQ(list.GetDlgCtrlID(), 4);
    EXPECT_EQ(list.GetStyle() & LVS_TYPEMASK, LVS_REPORT);
    list.InsertColumn(0, L"A", LVCFMT_LEFT, 50);
    list.InsertItem(0, L"one");
    list.SetItemText(0, 0, std::wstring(300, L'x').c_str());
    EXPECT_EQ(list.GetItemText(0, 0).GetLength(), 300) << "longer than the first buffer";
    // The list has a single row, so row 3 does not exist and reads as empty text.
    EXPECT_EQ(list.GetItemText(3, 0), CString(L""));

    CEdit edit;
    edit.Create(WS_CHILD | WS_BORDER, CRect(0, 0, 50, 20), &list, 1);
    edit.SetWindowText(L"hello");
    // An end of -1 selects up to the end of the text: for the five characters of "hello" GetSel
    // reports 1 and 5.
    edit.SetSel(1, -1);
    int start = 0;
    int end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 5);
    CRect rect;
    // Comes in screen coordinates. Converted to those of the list, its parent, it must match the
    // rectangle given at creation.
    edit.GetWindowRect(&rect);
    list.ScreenToClient(&rect);
    EXPECT_EQ(rect, CRect(0, 0, 50, 20));
    // A new context measures in the system font, whichever window it is for.
    SIZE screen{};
    // The reference is measured on the screen's own context, where no font has been selected.
    HDC screenDc = GetDC(nullptr);
    GetTextExtentPoint32W(screenDc, L"ab中", 3, &screen);
    ReleaseDC(nullptr, screenDc);
    CWindowDC dc(&edit);
    const CSize extent = dc.GetTextExtent(L"ab中");
    EXPECT_EQ(extent.cx, screen.cx);
    EXPECT_EQ(extent.cy, screen.cy);
    // The third character must add width and not be dropped from the measurement.
    EXPECT_GT(extent.cx, dc.GetTextExtent(L"ab").cx);
}

}  // namespace
