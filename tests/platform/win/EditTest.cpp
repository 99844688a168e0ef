/*
 * Checks the edit control through the messages a program would send it. The table test sets text
 * and selection, sends each step straight to the control and then compares text and selection;
 * further tests look at scrolling, the font and the dialog code. The last test gives the control a
 * parent that destroys it from inside a notification, with the global destroyOn choosing which
 * one. Shift is the exception to direct sending, because the key state follows messages taken from
 * the queue.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditApi.h"
#include "GdiApi.h"
#include "WindowApi.h"

namespace {

// One step: a character (WM_CHAR) or a key (WM_KEYDOWN), with Shift held or not.
struct Step {
    UINT message;
    int code;
    bool shift = false;
};

// A selEnd of -1 means the end of the text, so 0 and -1 select all of it. Equal start and end are
// a bare caret.
struct EditCase {
    const wchar_t* text;
    int selStart;
    int selEnd;
    std::vector<Step> steps;
    const wchar_t* result;
    int resultStart;
    int resultEnd;
};

class EditTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // 10 characters of 8 pixels fit between the borders.
        edit = CreateWindowExW(0, WC_EDITW, L"", WS_BORDER | ES_AUTOHSCROLL, 0, 0, 82, 20, nullptr,
                               nullptr, nullptr, nullptr);
        ASSERT_NE(edit, nullptr);
    }
    void TearDown() override { DestroyWindow(edit); }

    // Shift goes through the queue, which is what drives the key state.
    static void setShift(bool down) {
        // With no window given, the message goes to the calling thread's own queue. One message is
        // posted and one taken, so the queue must hold nothing else at this point, or the key
        // state would lag behind.
        PostMessageW(nullptr, down ? WM_KEYDOWN : WM_KEYUP, VK_SHIFT, 0);
        MSG message{};
        GetMessageW(&message, nullptr, 0, 0);
    }

    std::wstring text() {
        // Text of more than 127 characters would be cut short, as one place goes to the
        // terminator.
        wchar_t buffer[128];
        const int length = GetWindowTextW(edit, buffer, 128);
        return std::wstring(buffer, static_cast<std::size_t>(length));
    }

    HWND edit = nullptr;
};

TEST_F(EditTest, CharactersAndEditingKeysChangeTextAndSelection) {
    // Left and Right drop a selection and step from the caret, not from the selection's edge: with
    // all of "abc" selected the caret is at 3, so Left gives 2 and Right stays at 3. In the last
    // case, where wchar_t is 16 bits, the text has three units and one Backspace removes both
    // halves of the surrogate pair.
    const EditCase cases[] = {
        {L"abc", 0, -1, {{WM_CHAR, 'x'}}, L"x", 1, 1},
        {L"abc", 3, 3, {{WM_CHAR, 'd'}, {WM_CHAR, 'e'}}, L"abcde", 5, 5},
        {L"abc", 1, 1, {{WM_CHAR, VK_BACK}}, L"bc", 0, 0},
        {L"abc", 0, 0, {{WM_CHAR, VK_BACK}}, L"abc", 0, 0},
        {L"abc", 1, 3, {{WM_CHAR, VK_BACK}}, L"a", 1, 1},
        {L"abc", 1, 1, {{WM_KEYDOWN, VK_DELETE}}, L"ac", 1, 1},
        {L"abc", 3, 3, {{WM_KEYDOWN, VK_DELETE}}, L"abc", 3, 3},
        {L"abc", 0, 2, {{WM_KEYDOWN, VK_DELETE}}, L"c", 0, 0},
        {L"abc", 2, 2, {{WM_KEYDOWN, VK_HOME}, {WM_CHAR, 'z'}}, L"zabc", 1, 1},
        {L"abc", 0, 0, {{WM_KEYDOWN, VK_END}, {WM_CHAR, 'z'}}, L"abcz", 4, 4},
        {L"abc",
         0,
         0,
         {{WM_KEYDOWN, VK_RIGHT}, {WM_KEYDOWN, VK_RIGHT}, {WM_KEYDOWN, VK_LEFT}},
         L"abc",
         1,
         1},
        {L"abc", 0, -1, {{WM_KEYDOWN, VK_LEFT}}, L"abc", 2, 2},  // a step from the caret
        {L"abc", 0, -1, {{WM_KEYDOWN, VK_RIGHT}}, L"abc", 3, 3},
        {L"abc", 1, 1, {{WM_KEYDOWN, VK_END, true}}, L"abc", 1, 3},
        {L"abc", 2, 2, {{WM_KEYDOWN, VK_LEFT, true}, {WM_KEYDOWN, VK_LEFT, true}}, L"abc", 0, 2},
        {L"abc",
         1,
         1,
         {{WM_CHAR, VK_TAB}, {WM_CHAR, VK_RETURN}, {WM_CHAR, VK_ESCAPE}},
         L"abc",
         1,
         1},
        {L"a\U00020000", 3, 3, {{WM_CHAR, VK_BACK}}, L"a", 1, 1},
    };
    for (const auto& c : cases) {
        SetWindowTextW(edit, c.text);
        SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(c.selStart), c.selEnd);
        for (const auto& step : c.steps) {
            // Set for each step, also when Shift is up, so a step never inherits the state of the
            // one before.
            setShift(step.shift);
            SendMessageW(edit, step.message, static_cast<WPARAM>(step.code), 0);
        }
        // A case may end with Shift down, which would turn the next case's moves into selections.
        setShift(false);
        const auto index = &c - cases;
        EXPECT_EQ(text(), c.result) << "case " << index;
        DWORD start = 0;
        DWORD end = 0;
        // The lower position comes first whichever way the selection was made: Shift and Left
        // twice from 2 puts the caret at 0 and reads as 0 to 2.
        SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(static_cast<int>(start), c.resultStart) << "case " << index;
        EXPECT_EQ(static_cast<int>(end), c.resultEnd) << "case " << index;
    }
}

TEST_F(EditTest, TheCaretStaysInsideTheClientArea) {
    SetWindowTextW(edit, L"");
    for (wchar_t c : std::wstring(L"abcdefghijklmn")) SendMessageW(edit, WM_CHAR, c, 0);
    // For a single-line control this message gives the index of the first visible character. The
    // width of 82 less two borders of 1 leaves 80 pixels, or 10 characters, so the caret after the
    // 14th needs the first 4 scrolled away.
    EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 4) << "14 characters, 10 shown";
    SendMessageW(edit, WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    // Selecting all puts the caret at the end, and EM_SCROLLCARET then brings it into view.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, EM_SCROLLCARET, 0, 0);
    EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 4);
}

TEST_F(EditTest, FontAndDialogCodeAreTheControls) {
    EXPECT_EQ(SendMessageW(edit, WM_GETFONT, 0, 0), 0);
    HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT);
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(SendMessageW(edit, WM_GETFONT, 0, 0)), font);
    // Neither tabs nor all keys are asked for, so a dialog keeps Tab, Enter and Escape for itself.
    EXPECT_EQ(SendMessageW(edit, WM_GETDLGCODE, 0, 0),
              DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);
}

// The notification whose answer destroys the edit control that sent it.
WORD destroyOn = 0;

// The notification is sent, not posted, so the control is destroyed while its own procedure is
// still running further up the stack. For WM_COMMAND from a control, lParam is the control's
// handle.
LRESULT destroyingParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && HIWORD(wParam) == destroyOn) {
        DestroyWindow(reinterpret_cast<HWND>(lParam));
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(EditTest, AParentThatDestroysTheControlInItsAnswerHearsNothingMore) {
    WNDCLASSW parentClass{};
    parentClass.lpfnWndProc = destroyingParentProc;
    parentClass.lpszClassName = L"DestroyingEditParent";
    RegisterClassW(&parentClass);
    // Each change makes the control send the notification beside it. EN_UPDATE comes before
    // EN_CHANGE, so in the second case the control outlives the first notification and goes at the
    // next.
    const struct {
        WORD code;
        void (*change)(HWND);
    } cases[] = {
        {EN_UPDATE, [](HWND control) { SetWindowTextW(control, L"x"); }},
        {EN_CHANGE, [](HWND control) { SendMessageW(control, WM_CHAR, 'y', 0); }},
        {EN_UPDATE, [](HWND control) { SendMessageW(control, WM_CHAR, VK_BACK, 0); }},
        {EN_UPDATE, [](HWND control) { SendMessageW(control, WM_KEYDOWN, VK_DELETE, 0); }},
        {EN_SETFOCUS, [](HWND control) { SetFocus(control); }},
        {EN_KILLFOCUS, [](HWND control) { SetFocus(GetParent(control)); }},
    };
    for (const auto& c : cases) {
        destroyOn = c.code;
        HWND parent = CreateWindowExW(0, L"DestroyingEditParent", L"", WS_VISIBLE, 0, 0, 100, 50,
                                      nullptr, nullptr, nullptr, nullptr);
        HWND control = CreateWindowExW(0, WC_EDITW, L"ab", WS_CHILD | WS_VISIBLE, 0, 0, 82, 20,
                                       parent, nullptr, nullptr, nullptr);
        // Between the two letters of "ab", so that Backspace and Delete each have a character to
        // remove; without one the text would not change.
        SendMessageW(control, EM_SETSEL, 1, 1);
        // The focus can only be lost by a control that has it.
        if (c.code == EN_KILLFOCUS) SetFocus(control);
        c.change(control);
        EXPECT_FALSE(IsWindow(control)) << &c - cases;
        DestroyWindow(parent);
    }
}

}  // namespace
