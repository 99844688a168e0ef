/*
 * Simulates mouse, keyboard and scroll input by posting window messages and draining the thread's
 * queue after each one, so that handlers run before the next step. Keys go to whichever window has
 * the focus at that moment, clicks and scrolls to a given window.
 */
#include "UserInput.h"

#include "CWnd.h"

namespace {

void postToFocus(UINT message, WPARAM wParam) {
    PostMessageW(GetFocus(), message, wParam, 1);
    UserInput::pump();
}

void hold(unsigned modifiers, UINT message) {
    if ((modifiers & UserInput::shift) != 0) postToFocus(message, VK_SHIFT);
    if ((modifiers & UserInput::control) != 0) postToFocus(message, VK_CONTROL);
}

}  // namespace

void UserInput::pump() {
    // PM_NOREMOVE leaves the message for AfxPumpMessage to take; messages that handlers post
    // meanwhile are processed too.
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) AfxPumpMessage();
}

void UserInput::click(HWND window, int x, int y) {
    POINT point{x, y};
    // ChildWindowFromPoint looks one level down and returns the window itself where no child lies,
    // so the loop descends level by level, converting the point each time.
    for (HWND child = ChildWindowFromPoint(window, point); child != nullptr && child != window;
         child = ChildWindowFromPoint(window, point)) {
        MapWindowPoints(window, child, &point, 1);
        window = child;
    }
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
    pump();
    // Handling the button press may have destroyed the window.
    if (IsWindow(window)) PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
    pump();
}

void UserInput::press(int virtualKey, unsigned modifiers) {
    hold(modifiers, WM_KEYDOWN);
    postToFocus(WM_KEYDOWN, static_cast<WPARAM>(virtualKey));
    postToFocus(WM_KEYUP, static_cast<WPARAM>(virtualKey));
    hold(modifiers, WM_KEYUP);
}

void UserInput::type(const wchar_t* text) {
    for (; *text != L'\0'; ++text) {
        const wchar_t c = *text;
        if (c >= L'a' && c <= L'z') {
            // A letter's virtual key code is its capital: 'c' gives 99 - 97 + 65 = 67, 'C'.
            press(c - L'a' + 'A');
        } else if (c >= L'A' && c <= L'Z') {
            press(c, shift);
        } else if ((c >= L'0' && c <= L'9') || c == L' ') {
            press(c);
        } else {
            // The keys for other characters depend on the keyboard layout, so the character itself
            // is posted.
            postToFocus(WM_CHAR, static_cast<WPARAM>(c));
        }
    }
}

void UserInput::scroll(HWND window, UINT message, UINT request, int position) {
    PostMessageW(window, message,
                 MAKEWPARAM(static_cast<WORD>(request), static_cast<WORD>(position)), 0);
    pump();
}
