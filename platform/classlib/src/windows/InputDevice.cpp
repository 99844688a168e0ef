#include "../InputDevice.h"

#include <vector>

#include "UserInput.h"

namespace {

// Input the system has not delivered by then is taken as lost.
constexpr DWORD deliveryTimeoutMs = 5000;

INPUT keyInput(int virtualKey, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = static_cast<WORD>(virtualKey);
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

// The time stamp of the next click: each click comes later than the double
// click time after the one before, as a user's clicks on one cell after
// another do, however fast the test runs.
DWORD nextClickTime() {
    static DWORD last = GetTickCount();
    last += GetDoubleClickTime() + 1;
    return last;
}

// A mouse event at the screen point, which it carries itself: a cursor moved
// beforehand may not have reached the input's queue yet.
INPUT mouseInput(POINT screen, DWORD flags, DWORD time) {
    const auto normalized = [](LONG value, int metric) {
        const int extent = GetSystemMetrics(metric);
        return static_cast<LONG>((value * 65535 + extent / 2) / (extent > 1 ? extent - 1 : 1));
    };
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = normalized(screen.x, SM_CXSCREEN);
    input.mi.dy = normalized(screen.y, SM_CYSCREEN);
    input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    input.mi.time = time;
    return input;
}

// The last message of the input being delivered, and whether the thread has
// taken it from its queue yet, as the message hook sees it: the controls' own
// loops (a list's drag detection) take messages too, past the class
// library's loop.
struct Awaited {
    UINT message;
    WPARAM key;  // for WM_KEYUP
    bool taken;
};
thread_local Awaited awaited{};

LRESULT CALLBACK noteTaken(int code, WPARAM wParam, LPARAM lParam) {
    const auto* message = reinterpret_cast<const MSG*>(lParam);
    // With no window focused, keys come to the active window as system keys.
    const UINT kind = message->message == WM_SYSKEYUP ? WM_KEYUP : message->message;
    if (code == HC_ACTION && wParam == PM_REMOVE && kind == awaited.message &&
        (kind != WM_KEYUP || message->wParam == awaited.key)) {
        awaited.taken = true;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Input goes to the foreground window's thread: once this thread has none (a
// key destroyed its last window), the rest of the input goes elsewhere.
bool ownsForeground() {
    HWND foreground = GetForegroundWindow();
    return foreground != nullptr &&
           GetWindowThreadProcessId(foreground, nullptr) == GetCurrentThreadId();
}

// Sends the input, then runs the message loop until the thread has taken the
// input's last message (lastMessage; for WM_KEYUP, of lastKey) and what the
// messages post in turn (characters): the system may deliver the input after
// SendInput returns.
void deliver(std::vector<INPUT> inputs, UINT lastMessage, WPARAM lastKey) {
    awaited = {lastMessage, lastKey, false};
    HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, &noteTaken, nullptr, GetCurrentThreadId());
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    const DWORD start = GetTickCount();
    while (!awaited.taken && ownsForeground() && GetTickCount() - start < deliveryTimeoutMs) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        UserInput::pump();
    }
    if (hook != nullptr) UnhookWindowsHookEx(hook);
    UserInput::pump();
}

}  // namespace

void bringToFront(HWND window) {
    SetForegroundWindow(window);
    UserInput::pump();
}

void sendKey(int virtualKey, unsigned modifiers) {
    std::vector<int> keys;
    if ((modifiers & UserInput::shift) != 0) keys.push_back(VK_SHIFT);
    if ((modifiers & UserInput::control) != 0) keys.push_back(VK_CONTROL);
    keys.push_back(virtualKey);
    std::vector<INPUT> inputs;
    for (int key : keys) inputs.push_back(keyInput(key, false));
    for (auto key = keys.rbegin(); key != keys.rend(); ++key)
        inputs.push_back(keyInput(*key, true));
    deliver(std::move(inputs), WM_KEYUP, static_cast<WPARAM>(keys.front()));
}

void sendClick(HWND window, POINT point) {
    ClientToScreen(window, &point);
    const DWORD time = nextClickTime();
    deliver({mouseInput(point, 0, time), mouseInput(point, MOUSEEVENTF_LEFTDOWN, time),
             mouseInput(point, MOUSEEVENTF_LEFTUP, time)},
            WM_LBUTTONUP, 0);
}
