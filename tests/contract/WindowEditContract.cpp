/*
 * Checks a single-line edit control by what its owner can observe: the text, the selection and the
 * WM_COMMAND notifications. The fixture makes a focused edit in a host window for each test; keys
 * or direct messages drive it, and text() and selection() read the outcome back. The notification
 * test also puts recording procedures in front of those of the edit and the host, both writing to
 * one list, so the list shows during which message a notification was sent. They forward to the
 * saved originals and come out again before the host is destroyed.
 */
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "WindowContract.h"

namespace {

constexpr int editId = 42;
constexpr int otherId = 43;

// What the edit control was sent and what its parent was told, in order:
// "WM_CHAR>" as the control starts on a message, "WM_CHAR<" as it returns,
// "EN_CHANGE 42" for a notification from the control with that identifier.
std::vector<std::string> told;
// Null until the notification test installs the recorders, which call through these two without a
// check.
WNDPROC hostDefault = nullptr;
WNDPROC editDefault = nullptr;

// An empty name means the message is not recorded. Without that, painting and other incidental
// messages would spoil the exact comparison of the lists.
std::string nameOf(UINT message) {
    switch (message) {
        case WM_SETFOCUS:
            return "WM_SETFOCUS";
        case WM_KILLFOCUS:
            return "WM_KILLFOCUS";
        case WM_SETTEXT:
            return "WM_SETTEXT";
        case WM_CHAR:
            return "WM_CHAR";
        case WM_KEYDOWN:
            return "WM_KEYDOWN";
        default:
            return "";
    }
}

std::string nameOfNotification(WORD code) {
    switch (code) {
        case EN_SETFOCUS:
            return "EN_SETFOCUS";
        case EN_KILLFOCUS:
            return "EN_KILLFOCUS";
        case EN_UPDATE:
            return "EN_UPDATE";
        case EN_CHANGE:
            return "EN_CHANGE";
        default:
            return "";
    }
}

LRESULT recordingEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Whatever the control sends while it handles the message lands between the two marks: a typed
    // letter gives "WM_CHAR>", "EN_UPDATE 42", "EN_CHANGE 42", "WM_CHAR<".
    const std::string name = nameOf(message);
    if (!name.empty()) told.push_back(name + ">");
    const LRESULT result = CallWindowProcW(editDefault, window, message, wParam, lParam);
    if (!name.empty()) told.push_back(name + "<");
    return result;
}

// Keeps the edit notifications, each from the control its lParam names.
LRESULT recordingHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        const std::string name = nameOfNotification(HIWORD(wParam));
        const auto from = reinterpret_cast<HWND>(lParam);
        if (!name.empty()) {
            // The identifier in the low word and the handle in lParam must agree on one child of
            // this window.
            EXPECT_EQ(GetDlgCtrlID(from), LOWORD(wParam)) << name;
            EXPECT_EQ(GetParent(from), window) << name;
            told.push_back(name + " " + std::to_string(LOWORD(wParam)));
        }
    }
    return CallWindowProcW(hostDefault, window, message, wParam, lParam);
}

// A single-line edit control with the focus, in a host window.
class EditContract : public ::testing::Test {
  protected:
    void SetUp() override {
        host = contract::makeHost(300, 100);
        // For a child window the menu argument is its identifier, which comes back in the low word
        // of its WM_COMMAND messages.
        edit = CreateWindowExW(0, WC_EDITW, L"", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                               10, 10, 200, 24, host, reinterpret_cast<HMENU>(editId), nullptr,
                               nullptr);
        ASSERT_NE(edit, nullptr);
        SetFocus(edit);
        contract::pump();
        // The tests press and type without naming the edit, so they depend on it having the focus.
        ASSERT_EQ(GetFocus(), edit);
    }

    void TearDown() override { DestroyWindow(host); }

    std::wstring text() {
        // Room for 63 characters and the terminator; a longer text would be cut.
        wchar_t buffer[64] = {};
        GetWindowTextW(edit, buffer, 64);
        return buffer;
    }

    // The selection's ends, in order.
    std::pair<DWORD, DWORD> selection() {
        DWORD start = 0;
        DWORD end = 0;
        // With nothing selected both ends are the caret's position. Otherwise the message does not
        // tell which end the caret is at; that shows only in what a later key does.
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
    // Left takes the caret from 3 to 2, so "x" goes between "b" and "c" and the caret ends at 3
    // again.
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
        // Placed explicitly, so that no case relies on where setting the text leaves the caret.
        SendMessageW(edit, EM_SETSEL, 4, 4);
        // Two Shift+Left from 4 put the caret at 2 with the other end fixed at 4. Shift+Right then
        // gives 3 to 4, while a plain Right steps from the caret and gives 3 to 3, not the
        // selection's right end.
        for (const auto& key : c.keys) contract::press(key.key, key.shift);
        EXPECT_EQ(selection(), Selection(c.start, c.end)) << &c - cases;
        EXPECT_EQ(text(), L"abcd");
    }
}

TEST_F(EditContract, BackspaceAndDeleteRemoveTheSelectionOrACharacter) {
    contract::type(L"abcd");
    // The caret goes from 4 to 2, so Backspace takes the "b" before it and the caret follows to 1;
    // Delete then takes the "c" after it and the caret stays.
    contract::press(VK_LEFT);
    contract::press(VK_LEFT);
    contract::press(VK_BACK);
    EXPECT_EQ(text(), L"acd");
    EXPECT_EQ(selection(), Selection(1, 1));
    contract::press(VK_DELETE);
    EXPECT_EQ(text(), L"ad");
    EXPECT_EQ(selection(), Selection(1, 1));
    // Selects the "d", from 1 to 2, for the next character to replace.
    contract::press(VK_END, true);
    contract::type(L"z");
    EXPECT_EQ(text(), L"az") << "a character replaces the selection";
    SendMessageW(edit, EM_SETSEL, 0, static_cast<LPARAM>(-1));
    contract::press(VK_BACK);
    EXPECT_EQ(text(), L"");
}

// Focus changes and text changes told to the parent (WM_COMMAND), each
// while the control handles the message that made it.
TEST_F(EditContract, TheParentHearsOfFocusAndOfEachChangeOfTheText) {
    // This one keeps its own procedure, so its focus changes appear as bare "EN_SETFOCUS 43" and
    // "EN_KILLFOCUS 43", with no message marks around them.
    HWND other = CreateWindowExW(0, WC_EDITW, L"", WS_CHILD | WS_VISIBLE, 10, 50, 200, 24, host,
                                 reinterpret_cast<HMENU>(otherId), nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    hostDefault = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(host, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&recordingHostProc)));
    editDefault = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&recordingEditProc)));
    using Told = std::vector<std::string>;
    const Told changed = {"EN_UPDATE 42", "EN_CHANGE 42"};
    // Builds the expected list for one message: its start mark, what is told during it, its end
    // mark.
    const auto around = [](const std::string& message, const Told& inside) {
        Told all{message + ">"};
        all.insert(all.end(), inside.begin(), inside.end());
        all.push_back(message + "<");
        return all;
    };
    // The first list is taken by value, so the second is appended to a copy.
    const auto then = [](Told first, const Told& second) {
        first.insert(first.end(), second.begin(), second.end());
        return first;
    };
    struct Case {
        std::function<void()> action;
        Told told;
    };
    // The cases form one sequence on one control, so their order matters. Setting the same text
    // again is told as a change all the same; moving the caret is not. Backspace changes the text
    // in its WM_CHAR, Delete already in its WM_KEYDOWN.
    const Case cases[] = {
        {[other] { SetFocus(other); },
         then(around("WM_KILLFOCUS", {"EN_KILLFOCUS 42"}), {"EN_SETFOCUS 43"})},
        {[this] { SetFocus(edit); },
         then({"EN_KILLFOCUS 43"}, around("WM_SETFOCUS", {"EN_SETFOCUS 42"}))},
        {[this] { SetWindowTextW(edit, L"abc"); }, around("WM_SETTEXT", changed)},
        {[this] { SetWindowTextW(edit, L"abc"); }, around("WM_SETTEXT", changed)},
        {[this] { SendMessageW(edit, EM_SETSEL, 3, 3); }, {}},
        {[] { contract::type(L"x"); }, then(around("WM_KEYDOWN", {}), around("WM_CHAR", changed))},
        {[] { contract::press(VK_LEFT); }, around("WM_KEYDOWN", {})},
        {[] { contract::press(VK_BACK); },
         then(around("WM_KEYDOWN", {}), around("WM_CHAR", changed))},
        {[] { contract::press(VK_DELETE); }, around("WM_KEYDOWN", changed)},
        // At the start, nothing to remove: nothing changes.
        {[this] { SendMessageW(edit, EM_SETSEL, 0, 0); }, {}},
        {[] { contract::press(VK_BACK); }, then(around("WM_KEYDOWN", {}), around("WM_CHAR", {}))},
    };
    for (const auto& c : cases) {
        told.clear();
        c.action();
        EXPECT_EQ(told, c.told) << &c - cases;
    }
    // "abc" becomes "abcx"; Left puts the caret before the "x", Backspace removes the "c" and
    // Delete the "x". The last Backspace, at the start, removes nothing.
    EXPECT_EQ(text(), L"ab");
    SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editDefault));
    SetWindowLongPtrW(host, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hostDefault));
}

TEST_F(EditContract, SetSelSelectsToTheEndOrDropsTheSelectionAtItsEnd) {
    SetWindowTextW(edit, L"abcd");
    SendMessageW(edit, EM_SETSEL, 0, static_cast<LPARAM>(-1));
    EXPECT_EQ(selection(), Selection(0, 4));
    // Given null pointers, the message answers by its result alone: the start in the low word, the
    // end in the high word.
    const LRESULT both = SendMessageW(edit, EM_GETSEL, 0, 0);
    EXPECT_EQ(LOWORD(static_cast<UINT_PTR>(both)), 0);
    EXPECT_EQ(HIWORD(static_cast<UINT_PTR>(both)), 4);
    SendMessageW(edit, EM_SETSEL, 1, 3);
    // A start of -1 drops the selection whatever the second argument is: 1 to 3 collapses to its
    // end, 3, not to 0.
    SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(-1), 0);
    EXPECT_EQ(selection(), Selection(3, 3));
}

}  // namespace
