#pragma once

#include "WindowTypes.h"

// The window functions: classes, windows, messages and the thread's queue,
// focus and key state. One thread owns every window; posted messages wait in
// one queue until the thread takes them.
//
// Windows are identified by handles that are never reused, so a handle kept
// past its window's destruction names no window: functions given one fail,
// and messages sent to it return 0. Failures are told by the results alone
// (the thread's last error is not set).
//
// Geometry: a window's rectangle is kept in its parent's client coordinates
// (in screen coordinates for a window without parent). WS_BORDER takes one
// pixel on each side, so the client area is the window less two pixels in
// each direction, and its origin lies one pixel inside the window. A negative
// width or height is taken as 0.

// Registers a window class; fails (returns 0) for a name already registered.
// The list-view ("SysListView32"), header ("SysHeader32"), edit ("Edit") and
// dialog ("#32770", DialogApi.h) classes are there from the start.
ATOM RegisterClassW(const WNDCLASSW* windowClass);

// Creates a window: runs the thread's WH_CBT hooks with HCBT_CREATEWND, then
// sends WM_NCCREATE and WM_CREATE. A window whose WM_NCCREATE answers FALSE or
// whose WM_CREATE answers -1 is destroyed at once, with its children, each
// getting WM_NCDESTROY but no WM_DESTROY, and the result is null. For a child window, menu
// carries the control identifier.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     void* param);
// Destroys the window and its children: a window about to be destroyed that
// holds the focus, or whose descendant does, first loses it (SetFocus): to its
// parent when it is a visible child, else to no window; then WM_DESTROY goes
// to the window, its children are destroyed, and WM_NCDESTROY is the last
// message the window receives. FALSE for a handle that names no window or a
// window already being destroyed.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);

HWND GetParent(HWND window);
// GW_CHILD: the window's first child (in creation order); GW_HWNDNEXT: the
// sibling created after it. Null when there is none.
HWND GetWindow(HWND window, UINT relation);
// The child of parent with the control identifier, or null.
HWND GetDlgItem(HWND parent, int id);
int GetDlgCtrlID(HWND window);
// The child of parent whose rectangle contains the point (in parent's client
// coordinates), the one created last where they overlap; parent itself when
// none does; null when the point is outside parent's client area.
HWND ChildWindowFromPoint(HWND parent, POINT point);

// Changing GWL_STYLE sends WM_STYLECHANGED (wParam GWL_STYLE).
LONG GetWindowLongW(HWND window, int index);
LONG SetWindowLongW(HWND window, int index, LONG value);
LONG_PTR GetWindowLongPtrW(HWND window, int index);
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);
// The class name, like the system's: copied with its terminator, truncated to
// fit; the result counts the characters copied.
int GetClassNameW(HWND window, LPWSTR buffer, int capacity);

LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Default handling: the window text (WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH),
// WM_NCCREATE (keeps the window name), 0 for everything else.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Calls the window procedure at once and returns its answer.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Queues the message; a null window makes a thread message. FALSE for a
// handle that names no window.
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Queues WM_QUIT with the exit code.
void PostQuitMessage(int exitCode);
// Takes the oldest queued message. Returns 0 for WM_QUIT. No other thread can
// post here, so an empty queue would wait for ever: the result is then -1.
// Key messages update the key state (GetKeyState) when they are taken.
BOOL GetMessageW(MSG* message, HWND window, UINT first, UINT last);
// Looks at the oldest queued message, taking it with PM_REMOVE; FALSE when the
// queue is empty. The filters must be null and 0 here.
BOOL PeekMessageW(MSG* message, HWND window, UINT first, UINT last, UINT remove);
// Posts WM_CHAR for a WM_KEYDOWN of a key that makes a character: letters
// (upper case while Shift is held, control codes 1 to 26 while Ctrl is),
// digits, space, Backspace (8), Tab (9), Enter (13) and Escape (27). TRUE
// when it posted one.
BOOL TranslateMessage(const MSG* message);
// Sends the message to its window's procedure; a message for a window that no
// longer exists, or a thread message, is dropped (result 0).
LRESULT DispatchMessageW(const MSG* message);

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL GetClientRect(HWND window, RECT* rect);
// In screen coordinates.
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
// Maps points from one window's client coordinates to another's (null: the
// screen). Returns the horizontal shift in the low word and the vertical one
// in the high word, 0 on failure.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
// Moving or resizing a window sends it WM_SIZE with its new client size.
// Marks the rectangle (null: the whole client area) for repainting; the
// window's update rectangle grows to cover it.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
// The update rectangle (all zero when nothing waits for repainting); TRUE
// when something waits. Nothing is painted here, so erase has no effect.
BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);

// Gives the window the keyboard focus: WM_KILLFOCUS to the window that had it
// (wParam: the new one), then WM_SETFOCUS to the new one (wParam: the old
// one), unless the focus moved on while the old window handled the first.
// A null window takes the focus away. Returns the window that had it; null
// (and no change) for a handle that names no window.
HWND SetFocus(HWND window);
HWND GetFocus();
// The sign bit is set while the key is down, the low bit toggles with each
// press. Driven by the key messages the thread takes from its queue.
SHORT GetKeyState(int virtualKey);

BOOL SetWindowTextW(HWND window, LPCWSTR text);
int GetWindowTextW(HWND window, LPWSTR buffer, int capacity);
int GetWindowTextLengthW(HWND window);

// Hooks of the calling thread; only WH_CBT, called with HCBT_CREATEWND.
HHOOK SetWindowsHookExW(int kind, HOOKPROC procedure, HINSTANCE module, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

DWORD GetCurrentThreadId();

BOOL PtInRect(const RECT* rect, POINT point);
