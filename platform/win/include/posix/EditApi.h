#pragma once

#include "WindowMessages.h"
#include "WindowTypes.h"

// The single-line edit control (class "Edit"). Its text grows without limit
// as characters are typed; the caret is the end of the selection that moved
// last. Characters from 32 up replace the selection; Backspace removes the
// selection or the character before the caret; other control characters are
// ignored. Keys: Delete removes the selection or the character after the
// caret; Home, End, Left and Right move the caret (Left and Right one step
// from it, whatever is selected), extending the selection while Shift is
// held. Measures use the control's font (GdiApi.h).

inline constexpr const wchar_t* WC_EDITW = L"Edit";

constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_RIGHT = 0x0002;
constexpr DWORD ES_ALIGNMASK = 0x0003;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
// Enter as a new line: for multi-line controls, which this stand-in does not
// make; a single-line control ignores it.
constexpr DWORD ES_WANTRETURN = 0x1000;

// EM_GETSEL: wParam and lParam point to DWORDs (either may be null) for the
// start and end; the result holds both in its words.
constexpr UINT EM_GETSEL = 0x00B0;
// EM_SETSEL: start and end; an end of -1 means the end of the text, a start
// of -1 removes the selection (caret stays).
constexpr UINT EM_SETSEL = 0x00B1;
// EM_SCROLLCARET: scrolls the text so that the caret is inside the client
// area.
constexpr UINT EM_SCROLLCARET = 0x00B7;
// EM_GETFIRSTVISIBLELINE: for a single-line control, the index of the first
// character shown.
constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE;

// The notifications the control sends its parent: WM_COMMAND with the code in
// the high word of wParam, the control's identifier in the low word and its
// handle in lParam. EN_SETFOCUS and EN_KILLFOCUS go while the control handles
// WM_SETFOCUS and WM_KILLFOCUS; EN_UPDATE, then EN_CHANGE, while it handles
// the message that changed its text: WM_SETTEXT (whatever the text), a
// character or Delete that removed or added one. The parent may destroy the
// control in its answer; then the control tells nothing more.
constexpr WORD EN_SETFOCUS = 0x0100;
constexpr WORD EN_KILLFOCUS = 0x0200;
constexpr WORD EN_CHANGE = 0x0300;
constexpr WORD EN_UPDATE = 0x0400;
