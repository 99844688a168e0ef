#include "UserInput.h"

#include "CWnd.h"
#include "InputDevice.h"

void UserInput::pump() {
    // PM_NOREMOVE leaves the message for AfxPumpMessage to take; messages that handlers post
    // meanwhile are processed too.
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) AfxPumpMessage();
}

void UserInput::activate(HWND window) {
    bringToFront(window);
}

void UserInput::click(HWND window, int x, int y) {
    sendClick(window, POINT{x, y});
}

void UserInput::press(int virtualKey, unsigned modifiers) {
    sendKey(virtualKey, modifiers);
}

void UserInput::type(const wchar_t* text) {
    for (; *text != L'\0'; ++text) {
        const wchar_t c = *text;
        if (c >= L'a' && c <= L'z') {
            press(c - L'a' + 'A');
        } else if (c >= L'A' && c <= L'Z') {
            press(c, shift);
        } else if ((c >= L'0' && c <= L'9') || c == L' ') {
            press(c);
        } else {
            PostMessageW(GetFocus(), WM_CHAR, static_cast<WPARAM>(c), 1);
            pump();
        }
    }
}

void UserInput::scroll(HWND window, UINT message, UINT request, int position) {
    PostMessageW(window, message,
                 MAKEWPARAM(static_cast<WORD>(request), static_cast<WORD>(position)), 0);
    pump();
}
