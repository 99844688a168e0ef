#pragma once

#include "MessageBoxApi.h"  // IDOK and IDCANCEL, the commands of Enter and Escape
#include "WindowMessages.h"
#include "WindowTypes.h"

// Dialog boxes as the system's dialog manager runs them. A dialog is a window
// of the class "#32770" whose children are its controls; its message loop
// offers each message to IsDialogMessageW, which gives the dialog's keyboard
// its meaning: Tab moves the focus from control to control, Enter and Escape
// become the commands IDOK and IDCANCEL. A control that wants a key for itself
// says so in its answer to WM_GETDLGCODE.

inline constexpr const wchar_t* WC_DIALOGW = L"#32770";

// The dialog class's procedure. WM_NEXTDLGCTL moves the focus: with lParam 0
// to the next tab stop after the focus (wParam 0) or the one before it
// (wParam not 0), with lParam not 0 to the control wParam names. Everything
// else gets DefWindowProcW's handling.
LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The dialog's next control (previous: the one before) among its children
// that have WS_TABSTOP and WS_VISIBLE, in creation order and round the end;
// the first (previous: the last) when control is not one of them. Null when
// the dialog has no such child.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);

// FALSE for a message that is not for the dialog or one of its descendants.
// Otherwise the message is dealt with and the result is TRUE. A WM_KEYDOWN
// first asks its window for WM_GETDLGCODE (wParam the key, lParam the
// message): unless the answer holds DLGC_WANTMESSAGE (DLGC_WANTALLKEYS), Tab
// moves the focus (WM_NEXTDLGCTL, backwards while Shift is held) where the
// answer lacks DLGC_WANTTAB, Escape sends the dialog WM_COMMAND IDCANCEL and
// Enter WM_COMMAND IDOK (lParam: the child with that identifier, or null),
// and the key goes no further. Every other message is translated
// (TranslateMessage) and dispatched.
BOOL IsDialogMessageW(HWND dialog, MSG* message);
