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
#include <utility>
#include <vector>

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

// The last message of the input being delivered, how many times it is still
// to come, as the thread takes it from its queue (the message hook sees it).
struct Awaited {
    UINT message;
    WPARAM key;  // for WM_KEYUP
    int remaining;
};

inline Awaited& awaited() {
    static Awaited instance{};
    return instance;
}

inline LRESULT CALLBACK noteTaken(int code, WPARAM wParam, LPARAM lParam) {
    const auto* message = reinterpret_cast<const MSG*>(lParam);
    // With no window focused, keys come to the active window as system keys.
    const UINT kind = message->message == WM_SYSKEYUP ? WM_KEYUP : message->message;
    Awaited& wanted = awaited();
    if (code == HC_ACTION && wParam == PM_REMOVE && kind == wanted.message &&
        (kind != WM_KEYUP || message->wParam == wanted.key)) {
        --wanted.remaining;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Sends the input, then takes messages until the thread has taken the last
// one of it (and what those post in turn): the system may deliver input after
// SendInput returns.
inline void deliver(std::vector<INPUT> inputs, UINT lastMessage, WPARAM lastKey, int times,
                    HWND dialog) {
    awaited() = {lastMessage, lastKey, times};
    HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, &noteTaken, nullptr, GetCurrentThreadId());
    const auto count = static_cast<UINT>(inputs.size());
    EXPECT_EQ(SendInput(count, inputs.data(), sizeof(INPUT)), count);
    const DWORD start = GetTickCount();
    while (awaited().remaining > 0 && GetTickCount() - start < 5000) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        pump(dialog);
    }
    if (hook != nullptr) UnhookWindowsHookEx(hook);
    pump(dialog);
    EXPECT_LE(awaited().remaining, 0) << "the input was taken";
}

inline INPUT keyInput(int virtualKey, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = static_cast<WORD>(virtualKey);
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

// A button's event at the screen point, which it carries itself (a cursor
// moved beforehand may not have reached the input's queue yet), at the time
// given.
inline INPUT buttonInput(POINT screen, DWORD flags, DWORD time) {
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

// Each click comes later than the double-click time after the one before,
// however fast the cases run.
inline DWORD nextClickTime() {
    static DWORD last = GetTickCount();
    last += GetDoubleClickTime() + 1;
    return last;
}

#endif

// A key as a user presses it, Shift and Ctrl held around it when asked: on
// Windows through SendInput, to the window with the keyboard focus; elsewhere
// as the key messages the stand-in's queue would hold. Every message is then
// taken, offered first to the dialog's IsDialogMessageW when one is given.
inline void press(int virtualKey, bool shift = false, bool control = false, HWND dialog = nullptr) {
    std::vector<int> keys;
    if (shift) keys.push_back(VK_SHIFT);
    if (control) keys.push_back(VK_CONTROL);
    keys.push_back(virtualKey);
#if defined(_WIN32)
    std::vector<INPUT> inputs;
    for (const int key : keys) inputs.push_back(keyInput(key, false));
    for (auto key = keys.rbegin(); key != keys.rend(); ++key)
        inputs.push_back(keyInput(*key, true));
    deliver(std::move(inputs), WM_KEYUP, static_cast<WPARAM>(keys.front()), 1, dialog);
#else
    for (const int key : keys) {
        PostMessageW(GetFocus(), WM_KEYDOWN, static_cast<WPARAM>(key), 1);
    }
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        PostMessageW(GetFocus(), WM_KEYUP, static_cast<WPARAM>(*key), 1);
    }
    pump(dialog);
#endif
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
    const int times = twice ? 2 : 1;
#if defined(_WIN32)
    ClientToScreen(window, &point);
    const DWORD time = nextClickTime();
    std::vector<INPUT> inputs{buttonInput(point, 0, time)};
    for (int click = 0; click < times; ++click) {
        inputs.push_back(buttonInput(point, MOUSEEVENTF_LEFTDOWN, time));
        inputs.push_back(buttonInput(point, MOUSEEVENTF_LEFTUP, time));
    }
    deliver(std::move(inputs), WM_LBUTTONUP, 0, times, nullptr);
#else
    // The stand-in has no pointer: the deepest child under the point gets
    // the button's messages.
    for (HWND child = ChildWindowFromPoint(window, point); child != nullptr && child != window;
         child = ChildWindowFromPoint(window, point)) {
        MapWindowPoints(window, child, &point, 1);
        window = child;
    }
    const LPARAM at = MAKELPARAM(point.x, point.y);
    for (int click = 0; click < times; ++click) {
        PostMessageW(window, click == 0 ? WM_LBUTTONDOWN : WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        PostMessageW(window, WM_LBUTTONUP, 0, at);
    }
    pump();
#endif
}

}  // namespace contract
