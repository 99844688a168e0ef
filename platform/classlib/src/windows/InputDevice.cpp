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

// Sends the input, then runs the message loop until the thread has taken the
// release of the key (or button) last pressed: its key state then shows it up
// and toggled once since, which happens when the thread takes the message
// from its queue. The messages those post in turn (characters) are taken too.
void deliver(std::vector<INPUT> inputs, int lastKey, const std::vector<int>& released) {
    const bool toggledBefore = (GetKeyState(lastKey) & 1) != 0;
    const auto delivered = [&] {
        if (((GetKeyState(lastKey) & 1) != 0) == toggledBefore) return false;
        for (int key : released) {
            if (GetKeyState(key) < 0) return false;
        }
        return true;
    };
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    const DWORD start = GetTickCount();
    while (!delivered() && GetTickCount() - start < deliveryTimeoutMs) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        UserInput::pump();
    }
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
    deliver(std::move(inputs), virtualKey, keys);
}

void sendClick(HWND window, POINT point) {
    ClientToScreen(window, &point);
    const DWORD time = nextClickTime();
    deliver({mouseInput(point, 0, time), mouseInput(point, MOUSEEVENTF_LEFTDOWN, time),
             mouseInput(point, MOUSEEVENTF_LEFTUP, time)},
            VK_LBUTTON, {VK_LBUTTON});
}
