#pragma once

#include "WindowTypes.h"

// Test hook: acts as a user would. Keys and clicks go through the system's
// input on Windows (SendInput: to the foreground window's focus, the click to
// the window under the point), elsewhere as their messages posted to the
// stand-in's queue. Each step then runs the message loop (AfxPumpMessage)
// until its input is handled and the queue is empty, so that every key
// reaches the window that has the focus at that moment, as typed keys do.
class UserInput {
  public:
    enum Modifiers : unsigned { none = 0, shift = 1, control = 2 };

    // Makes the top-level window the foreground window, whose focus the
    // keyboard's input goes to, as a user's click on it would; the stand-in,
    // which gives each key to the focus, has no foreground window to change.
    static void activate(HWND window);
    // A left click at the point, in window's client coordinates; it goes to
    // the deepest child window under the point, as a real click does.
    static void click(HWND window, int x, int y);
    // Presses and releases the key, with Shift and Ctrl held as asked.
    static void press(int virtualKey, unsigned modifiers = none);
    // Types the text: letters, digits and spaces as key presses (Shift for
    // capitals), every other character as the WM_CHAR an input method posts.
    static void type(const wchar_t* text);
    // A scroll request (WM_HSCROLL or WM_VSCROLL) to the window.
    static void scroll(HWND window, UINT message, UINT request, int position = 0);
    // Runs the message loop until the queue is empty.
    static void pump();
};
