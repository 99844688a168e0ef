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

INPUT buttonInput(DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    return input;
}

// Sends the input, then runs the message loop until the thread has taken the
// release of the key (or button) last pressed: its key state then shows it up
// and toggled once since, which happens when the thread takes the message
// from its queue. What the messages posted in turn (characters) is taken too.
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
    SetCursorPos(point.x, point.y);
    deliver({buttonInput(MOUSEEVENTF_LEFTDOWN), buttonInput(MOUSEEVENTF_LEFTUP)}, VK_LBUTTON,
            {VK_LBUTTON});
}
