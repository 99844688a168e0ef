/*
 * Checks the order in which windows hear of their creation, focus, keys and destruction, and
 * besides that which sibling owns a point and when a hook needs a module. The test windows belong
 * to a class whose procedure logs each message to one shared vector, which the tests then filter
 * by window or by message. Two switches make that procedure destroy a window as it loses the
 * focus, or refuse a creation. SetUp makes its two children before it clears the log and the
 * switches, so a test starts with an empty log.
 */
#include <vector>

#include "WindowContract.h"

namespace {

// The window may be destroyed by the time a test reads its entry, so the handle serves for
// comparison.
struct Seen {
    HWND window;
    UINT message;
    WPARAM wParam;
    bool shiftDown;
    bool controlDown;
};

std::vector<Seen> seen;
HWND destroyOnKillFocus = nullptr;
bool refuseCreate = false;

// Records every message with the state of Shift and Ctrl as the window saw
// them; destroys the window named on its losing the focus, and refuses its
// creation when asked.
LRESULT recorderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The key state has to be read here, while the message is handled, since it changes as the
    // thread takes further messages. A negative value means the key is down.
    seen.push_back(
        {window, message, wParam, GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0});
    // A result of -1 from WM_CREATE makes CreateWindowExW give the window up and return null.
    if (message == WM_CREATE && refuseCreate) return -1;
    if (message == WM_KILLFOCUS && window == destroyOnKillFocus) {
        // Cleared before the destruction, which sends this procedure further messages for the same
        // window.
        destroyOnKillFocus = nullptr;
        refuseCreate = false;
        DestroyWindow(window);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The result is in the order of the log, not of the kept list, so comparing it with a list of
// messages checks their sequence as well. A message named twice in the kept list would be counted
// twice.
std::vector<UINT> messagesTo(HWND window, const std::vector<UINT>& kept) {
    std::vector<UINT> messages;
    for (const auto& s : seen) {
        if (s.window != window) continue;
        for (const UINT k : kept) {
            if (s.message == k) messages.push_back(k);
        }
    }
    return messages;
}

// Two recording children of a host window.
class FocusContract : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        WNDCLASSW recorder{};
        recorder.lpfnWndProc = recorderProc;
        recorder.lpszClassName = L"ContractRecorder";
        RegisterClassW(&recorder);
    }

    void SetUp() override {
        host = contract::makeHost(300, 100);
        // The children cover x from 0 to 49 and from 100 to 149, leaving a gap between them.
        first = child(0);
        second = child(100);
        seen.clear();
        destroyOnKillFocus = nullptr;
        refuseCreate = false;
    }

    void TearDown() override { DestroyWindow(host); }

    HWND child(int x) {
        return CreateWindowExW(0, L"ContractRecorder", L"", WS_CHILD | WS_VISIBLE, x, 0, 50, 20,
                               host, nullptr, nullptr, nullptr);
    }

    HWND host = nullptr;
    HWND first = nullptr;
    HWND second = nullptr;
};

TEST_F(FocusContract, TheWindowLosingTheFocusHearsItBeforeTheOneGainingIt) {
    SetFocus(first);
    seen.clear();
    EXPECT_EQ(SetFocus(second), first);
    EXPECT_EQ(GetFocus(), second);
    std::vector<Seen> focus;
    for (const auto& s : seen) {
        if (s.message == WM_KILLFOCUS || s.message == WM_SETFOCUS) focus.push_back(s);
    }
    ASSERT_EQ(focus.size(), 2u);
    EXPECT_EQ(focus[0].window, first);
    EXPECT_EQ(focus[0].message, WM_KILLFOCUS);
    // In WM_KILLFOCUS wParam names the window gaining the focus, in WM_SETFOCUS the one that lost
    // it.
    EXPECT_EQ(reinterpret_cast<HWND>(focus[0].wParam), second);
    EXPECT_EQ(focus[1].window, second);
    EXPECT_EQ(focus[1].message, WM_SETFOCUS);
    EXPECT_EQ(reinterpret_cast<HWND>(focus[1].wParam), first);
}

TEST_F(FocusContract, AWindowThatDestroysItselfOnLosingTheFocusStillHandsItOn) {
    SetFocus(first);
    destroyOnKillFocus = first;
    // The result is still the old holder's handle, though that window is gone when the call
    // returns.
    EXPECT_EQ(SetFocus(second), first);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(GetFocus(), second);
    EXPECT_EQ(messagesTo(second, {WM_SETFOCUS}), std::vector<UINT>{WM_SETFOCUS});
}

TEST_F(FocusContract, AWindowLivesFromNcCreateToNcDestroy) {
    HWND window = child(200);
    SetFocus(window);
    DestroyWindow(window);
    const std::vector<UINT> life = {WM_NCCREATE, WM_CREATE, WM_KILLFOCUS, WM_DESTROY, WM_NCDESTROY};
    EXPECT_EQ(messagesTo(window, life), life);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().window, window);
    EXPECT_EQ(seen.back().message, WM_NCDESTROY) << "the last message it gets";
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(GetFocus(), host) << "the focus goes back to the parent";
}

TEST_F(FocusContract, AWindowThatRefusesItsCreationEndsAtOnce) {
    refuseCreate = true;
    EXPECT_EQ(child(200), nullptr);
    refuseCreate = false;
    ASSERT_FALSE(seen.empty());
    // The failed creation returned no handle, so it is taken from the log, whose first entry since
    // SetUp is the refused window's.
    const HWND refused = seen.front().window;
    const std::vector<UINT> life = {WM_NCCREATE, WM_CREATE, WM_NCDESTROY};
    // WM_DESTROY is in the filter so that its arrival would make the lists differ.
    EXPECT_EQ(messagesTo(refused, {WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}), life)
        << "no WM_DESTROY";
    EXPECT_EQ(seen.back().message, WM_NCDESTROY);
    EXPECT_FALSE(IsWindow(refused));
}

// Of overlapping siblings, the first made is on top: a point on both is the
// first's.
TEST_F(FocusContract, APointOnOverlappingSiblingsIsTheFirstMadesOne) {
    HWND over = child(25);
    ASSERT_NE(over, nullptr);
    // The new child covers x from 25 to 74. So 30 is on it and on the first, 60 on it alone, and
    // 80 on no child, which gives the host itself.
    EXPECT_EQ(ChildWindowFromPoint(host, POINT{30, 10}), first);
    EXPECT_EQ(ChildWindowFromPoint(host, POINT{110, 10}), second);
    EXPECT_EQ(ChildWindowFromPoint(host, POINT{60, 10}), over);
    EXPECT_EQ(ChildWindowFromPoint(host, POINT{80, 10}), host);
}

LRESULT passOnHook(int code, WPARAM wParam, LPARAM lParam) {
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// A hook of every thread needs the module its procedure is in; one of the
// calling thread needs none.
TEST_F(FocusContract, AHookOfEveryThreadNeedsItsModule) {
    // Cleared so that an error left by an earlier call cannot pass for this one's. The thread
    // identifier 0 in the next call stands for every thread.
    SetLastError(0);
    EXPECT_EQ(SetWindowsHookExW(WH_CBT, passOnHook, nullptr, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_HOOK_NEEDS_HMOD);
    HHOOK own = SetWindowsHookExW(WH_CBT, passOnHook, nullptr, GetCurrentThreadId());
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(UnhookWindowsHookEx(own));
}

TEST_F(FocusContract, KeyStateIsTheKeysHeldAsTheWindowTakesEachMessage) {
    SetFocus(first);
    struct Case {
        bool shift;
        bool control;
        wchar_t character;
    };
    // Ctrl with a letter types its control character, which for A, the first letter, is 1.
    const Case cases[] = {{false, false, L'a'}, {true, false, L'A'}, {false, true, 1}};
    for (const auto& c : cases) {
        seen.clear();
        contract::press('A', c.shift, c.control);
        std::vector<Seen> keys;
        for (const auto& s : seen) {
            // Shift and Ctrl send key messages of their own; asking for 'A' leaves them out, so
            // that one key down and one character remain.
            if ((s.message == WM_KEYDOWN && s.wParam == 'A') || s.message == WM_CHAR) {
                keys.push_back(s);
            }
        }
        ASSERT_EQ(keys.size(), 2u) << c.character;
        EXPECT_EQ(keys[0].message, static_cast<UINT>(WM_KEYDOWN));
        EXPECT_EQ(keys[0].shiftDown, c.shift);
        EXPECT_EQ(keys[0].controlDown, c.control);
        EXPECT_EQ(keys[1].message, static_cast<UINT>(WM_CHAR));
        EXPECT_EQ(keys[1].wParam, static_cast<WPARAM>(c.character));
        EXPECT_GE(GetKeyState(VK_SHIFT), 0) << "released";
        EXPECT_GE(GetKeyState(VK_CONTROL), 0) << "released";
    }
}

}  // namespace
