#pragma once

#include "WindowTypes.h"

// How the test hook's keys and clicks reach the windows: on Windows through
// the system's input (SendInput), as a user's keyboard and mouse send them;
// elsewhere as the messages they make, posted to the stand-in's queue. Each
// returns once the thread's message loop has taken and handled them.

// Makes the top-level window the one the keyboard's input goes to.
void bringToFront(HWND window);
// Presses and releases the key, with Shift and Ctrl (UserInput::Modifiers)
// held around it.
void sendKey(int virtualKey, unsigned modifiers);
// A left click at the point of the window's client area.
void sendClick(HWND window, POINT point);
