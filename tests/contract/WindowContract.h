#pragma once

// The window functions the window contract cases run against: the system's on
// Windows (user32, gdi32 and comctl32, version 6 of the controls), the
// stand-in elsewhere. The cases use only the names both declare, so that one
// text states what the module may rely on.
#if defined(_WIN32)
#include <windows.h>
// windows.h first: the controls' header builds on its types.
#include <commctrl.h>
#else
#include "DialogApi.h"
#include "EditApi.h"
#include "GdiApi.h"
#include "ListViewApi.h"
#include "WinError.h"
#include "WindowApi.h"
#include "WindowMessages.h"
#endif

#include <gtest/gtest.h>

#include <string>

namespace contract {

inline LRESULT hostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

// A visible top-level window of a plain class, to hold the controls; on
// Windows also the foreground window, so that the keyboard's input reaches it.
inline HWND makeHost(int width, int height) {
    static const bool registered = [] {
        WNDCLASSW hostClass{};
        hostClass.lpfnWndProc = hostProc;
        hostClass.lpszClassName = L"ContractHost";
        return RegisterClassW(&hostClass) != 0;
    }();
    EXPECT_TRUE(registered);
    HWND host = CreateWindowExW(0, L"ContractHost", L"", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                                nullptr, nullptr, nullptr, nullptr);
#if defined(_WIN32)
    SetForegroundWindow(host);
#endif
    return host;
}

// Takes every queued message, offering it first to the dialog's
// IsDialogMessageW when one is given.
inline void pump(HWND dialog = nullptr) {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (dialog != nullptr && IsDialogMessageW(dialog, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// The size of the text in the window's font (the one WM_GETFONT answers, or
// the device context's own when that is null), as the system measures it.
inline SIZE textExtent(HWND window, const std::wstring& text) {
    HDC dc = GetDC(window);
    const auto font = reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0));
    HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size));
    if (old != nullptr) SelectObject(dc, old);
    ReleaseDC(window, dc);
    return size;
}

#if defined(_WIN32)

inline void sendKey(int virtualKey, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = static_cast<WORD>(virtualKey);
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    EXPECT_EQ(SendInput(1, &input, sizeof input), 1u);
}

inline void sendButton(DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    EXPECT_EQ(SendInput(1, &input, sizeof input), 1u);
}

#else

inline void sendKey(int virtualKey, bool up) {
    PostMessageW(GetFocus(), up ? WM_KEYUP : WM_KEYDOWN, static_cast<WPARAM>(virtualKey), 1);
}

#endif

// A key as a user presses it, Shift and Ctrl held around it when asked: on
// Windows through SendInput, to the window with the keyboard focus; elsewhere
// as the key messages the stand-in's queue would hold. Every message is then
// taken.
inline void press(int virtualKey, bool shift = false, bool control = false, HWND dialog = nullptr) {
    if (shift) sendKey(VK_SHIFT, false);
    if (control) sendKey(VK_CONTROL, false);
    sendKey(virtualKey, false);
    sendKey(virtualKey, true);
    if (control) sendKey(VK_CONTROL, true);
    if (shift) sendKey(VK_SHIFT, true);
    pump(dialog);
}

// Lower-case letters and digits, each a key pressed.
inline void type(const std::wstring& letters, HWND dialog = nullptr) {
    for (const wchar_t c : letters) {
        press(c >= L'a' && c <= L'z' ? c - L'a' + 'A' : c, false, false, dialog);
    }
}

// A click of the left button at a point of the window's client area, or two
// at once, which a window of a class that asks for double-clicks (as the
// list-view's does) gets as a press, a release, a double-click and a release.
inline void click(HWND window, int x, int y, bool twice = false) {
    POINT point{x, y};
#if defined(_WIN32)
    ClientToScreen(window, &point);
    SetCursorPos(point.x, point.y);
    for (int time = 0; time < (twice ? 2 : 1); ++time) {
        sendButton(MOUSEEVENTF_LEFTDOWN);
        sendButton(MOUSEEVENTF_LEFTUP);
    }
#else
    // The stand-in has no pointer: the deepest child under the point gets
    // the button's messages.
    for (HWND child = ChildWindowFromPoint(window, point); child != nullptr && child != window;
         child = ChildWindowFromPoint(window, point)) {
        MapWindowPoints(window, child, &point, 1);
        window = child;
    }
    const LPARAM at = MAKELPARAM(point.x, point.y);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(window, WM_LBUTTONUP, 0, at);
    if (twice) {
        PostMessageW(window, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        PostMessageW(window, WM_LBUTTONUP, 0, at);
    }
#endif
    pump();
}

}  // namespace contract
