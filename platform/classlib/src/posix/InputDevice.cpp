#include "../InputDevice.h"

#include "UserInput.h"
#include "WindowApi.h"
#include "WindowMessages.h"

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

// Every key goes to the window with the focus, whatever its top-level window.
void bringToFront(HWND /*window*/) {}

void sendKey(int virtualKey, unsigned modifiers) {
    hold(modifiers, WM_KEYDOWN);
    postToFocus(WM_KEYDOWN, static_cast<WPARAM>(virtualKey));
    postToFocus(WM_KEYUP, static_cast<WPARAM>(virtualKey));
    hold(modifiers, WM_KEYUP);
}

// The stand-in has no pointer: the deepest child under the point gets the
// button's messages, as under a real click.
void sendClick(HWND window, POINT point) {
    for (HWND child = ChildWindowFromPoint(window, point); child != nullptr && child != window;
         child = ChildWindowFromPoint(window, point)) {
        MapWindowPoints(window, child, &point, 1);
        window = child;
    }
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
    UserInput::pump();
    if (IsWindow(window)) PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
    UserInput::pump();
}
