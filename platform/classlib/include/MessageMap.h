/*
 * Routes window messages to typed member functions through constant tables. BEGIN_MESSAGE_MAP and
 * END_MESSAGE_MAP open and close a static function that holds the table of one class, and the ON_
 * macros between them each add a row. GetMessageMap is virtual, so a window yields the map of its
 * most derived class, and baseMap leads from there to the next one. A row's handler is a small
 * lambda that casts the target to the map's class, splits wParam and lParam, and calls the member
 * function.
 */
#pragma once

#include "ListViewApi.h"
#include "WindowMessages.h"
#include "WindowTypes.h"

// Forward declarations suffice because the macros that use these classes expand only in source
// files, which must include the full definitions.
class CWnd;
class CPoint;
class CScrollBar;

// Message maps: each class that handles messages declares a map with
// DECLARE_MESSAGE_MAP() and fills it, in its source file, between
// BEGIN_MESSAGE_MAP(class, base) and END_MESSAGE_MAP(). A message goes to the
// first matching entry of the class's map, then of its base's, and so on; a
// message no map handles gets the window's default handling. Each ON_ macro
// unpacks the message's parameters for its handler, as the handler's name
// says.

// Notifications that the parent hands back to the control that sent them
// arrive at the control as this offset plus the message.
constexpr UINT WM_REFLECT_BASE = 0xBC00;

// One row of a map. The handler casts target without a check, so it must be an object of the class
// whose map holds the row.
struct AFX_MSGMAP_ENTRY {
    // Reflected notifications are stored as WM_REFLECT_BASE + WM_NOTIFY, 0xBC00 + 0x4E = 0xBC4E,
    // which keeps them apart from a plain WM_NOTIFY sent by the window's own children.
    UINT message;
    UINT code;  // the notification code, for WM_NOTIFY entries
    // A plain function pointer, so the lambdas converted to it must not capture anything.
    LRESULT (*handler)(CWnd* target, WPARAM wParam, LPARAM lParam);
};

struct AFX_MSGMAP {
    // Holds the base's accessor because the map itself is a static local of that function and
    // cannot be named from outside.
    const AFX_MSGMAP* (*baseMap)();
    const AFX_MSGMAP_ENTRY* entries;  // ended by an entry with a null handler
};

// Members declared after this macro are protected until another access specifier follows.
// Protected access also lets a derived class's map take the address of GetThisMessageMap.
#define DECLARE_MESSAGE_MAP()                     \
  protected:                                      \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;

// Leaves the function body and the array initializer open, so only ON_ entries may follow until
// END_MESSAGE_MAP. The entries' lambdas sit inside a member function and can therefore call
// protected and private handlers.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)          \
    const AFX_MSGMAP* theClass::GetMessageMap() const { \
        return GetThisMessageMap();                     \
    }                                                   \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {   \
        using ThisClass = theClass;                     \
        using TheBaseClass = baseClass;                 \
        static const AFX_MSGMAP_ENTRY entries[] = {
// The null entry ends the table and keeps the array from being empty when the map has no ON_
// lines. Both entries and map are static, so the returned pointer stays valid after the function
// returns.
#define END_MESSAGE_MAP()                                                   \
    { 0, 0, nullptr }                                                       \
    }                                                                       \
    ;                                                                       \
    static const AFX_MSGMAP map{&TheBaseClass::GetThisMessageMap, entries}; \
    return &map;                                                            \
    }

// The body of one entry's handler: self is the window as the map's class.
#define AFX_HANDLER(...)                                        \
    [](CWnd* target, WPARAM wParam, LPARAM lParam) -> LRESULT { \
        auto* self = static_cast<ThisClass*>(target);           \
        (void)wParam;                                           \
        (void)lParam;                                           \
        __VA_ARGS__                                             \
    }

// The handler's result is passed on because -1 from WM_CREATE makes the window's creation fail.
// The trailing comma is part of the macro, so entries are written without separators.
#define ON_WM_CREATE()                                                                    \
    {                                                                                     \
        WM_CREATE, 0,                                                                     \
            AFX_HANDLER(return self->OnCreate(reinterpret_cast<CREATESTRUCTW*>(lParam));) \
    }                                                                                     \
    ,
// The last message a window receives; the entry does not touch self once OnNcDestroy has returned.
#define ON_WM_NCDESTROY()                                            \
    { WM_NCDESTROY, 0, AFX_HANDLER(self->OnNcDestroy(); return 0;) } \
    ,
// wParam is the window gaining the focus, and the handle can be null.
#define ON_WM_KILLFOCUS()                                                                     \
    {                                                                                         \
        WM_KILLFOCUS, 0,                                                                      \
            AFX_HANDLER(                                                                      \
                self->OnKillFocus(CWnd::FromHandlePermanent(reinterpret_cast<HWND>(wParam))); \
                return 0;)                                                                    \
    }                                                                                         \
    ,
// Here wParam is the window losing the focus, again possibly null.
#define ON_WM_SETFOCUS()                                                                     \
    {                                                                                        \
        WM_SETFOCUS, 0,                                                                      \
            AFX_HANDLER(                                                                     \
                self->OnSetFocus(CWnd::FromHandlePermanent(reinterpret_cast<HWND>(wParam))); \
                return 0;)                                                                   \
    }                                                                                        \
    ,
// The low word of lParam is the repeat count and the high word the key flags: 0x001E0001 gives a
// count of 1 and flags 0x001E.
#define ON_WM_CHAR()                                                         \
    {                                                                        \
        WM_CHAR, 0,                                                          \
            AFX_HANDLER(self->OnChar(static_cast<UINT>(wParam),              \
                                     LOWORD(static_cast<UINT_PTR>(lParam)),  \
                                     HIWORD(static_cast<UINT_PTR>(lParam))); \
                        return 0;)                                           \
    }                                                                        \
    ,
// wParam is a virtual-key code, not a character. Flag 0x4000 marks a key that was already down, as
// in lParam 0x401E0001 during auto-repeat.
#define ON_WM_KEYDOWN()                                                         \
    {                                                                           \
        WM_KEYDOWN, 0,                                                          \
            AFX_HANDLER(self->OnKeyDown(static_cast<UINT>(wParam),              \
                                        LOWORD(static_cast<UINT_PTR>(lParam)),  \
                                        HIWORD(static_cast<UINT_PTR>(lParam))); \
                        return 0;)                                              \
    }                                                                           \
    ,
#define ON_WM_KEYUP()                                                         \
    {                                                                         \
        WM_KEYUP, 0,                                                          \
            AFX_HANDLER(self->OnKeyUp(static_cast<UINT>(wParam),              \
                                      LOWORD(static_cast<UINT_PTR>(lParam)),  \
                                      HIWORD(static_cast<UINT_PTR>(lParam))); \
                        return 0;)                                            \
    }                                                                         \
    ,
// The result tells the dialog manager which keys the control wants, so it must reach the caller
// instead of a fixed 0.
#define ON_WM_GETDLGCODE()                                          \
    { WM_GETDLGCODE, 0, AFX_HANDLER(return self->OnGetDlgCode();) } \
    ,
// The GET_ macros keep the sign of client coordinates, which may be negative: lParam 0x000AFFFB
// gives (-5, 10), where LOWORD would give 65531.
#define ON_WM_LBUTTONDOWN()                                                                      \
    {                                                                                            \
        WM_LBUTTONDOWN, 0,                                                                       \
            AFX_HANDLER(self->OnLButtonDown(static_cast<UINT>(wParam),                           \
                                            CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))); \
                        return 0;)                                                               \
    }                                                                                            \
    ,
// The position has only 16 bits, so 70000 arrives as 4464, and it has meaning only for the thumb
// requests. lParam is null when the window's own scroll bar sent the message.
#define ON_WM_HSCROLL()                                                                     \
    {                                                                                       \
        WM_HSCROLL, 0,                                                                      \
            AFX_HANDLER(                                                                    \
                self->OnHScroll(LOWORD(wParam), HIWORD(wParam),                             \
                                CWnd::ScrollBarFromHandle(reinterpret_cast<HWND>(lParam))); \
                return 0;)                                                                  \
    }                                                                                       \
    ,
// Splits its parameters as ON_WM_HSCROLL does, with the same 16-bit limit on the position.
#define ON_WM_VSCROLL()                                                                     \
    {                                                                                       \
        WM_VSCROLL, 0,                                                                      \
            AFX_HANDLER(                                                                    \
                self->OnVScroll(LOWORD(wParam), HIWORD(wParam),                             \
                                CWnd::ScrollBarFromHandle(reinterpret_cast<HWND>(lParam))); \
                return 0;)                                                                  \
    }                                                                                       \
    ,
// A notification with the code, handed back by the parent to this control.
#define ON_NOTIFY_REFLECT(notifyCode, memberFunction)                                    \
    {                                                                                    \
        WM_REFLECT_BASE + WM_NOTIFY, static_cast<UINT>(notifyCode),                      \
            AFX_HANDLER(LRESULT result = 0;                                              \
                        self->memberFunction(reinterpret_cast<NMHDR*>(lParam), &result); \
                        return result;)                                                  \
    }                                                                                    \
    ,
// Any message, to a handler taking the raw parameters.
#define ON_MESSAGE(message, memberFunction)                                   \
    { message, 0, AFX_HANDLER(return self->memberFunction(wParam, lParam);) } \
    ,
