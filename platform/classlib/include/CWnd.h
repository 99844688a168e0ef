#pragma once

#include "CObject.h"
#include "CPoint.h"
#include "CRect.h"
#include "CString.h"
#include "MessageMap.h"
#include "WindowApi.h"
#include "WindowMessages.h"
#include "WindowTypes.h"

class CScrollBar;

// The class library's window: one object per window handle, attached when
// the window is created through CreateEx (before its first message) and
// detached on its last message, WM_NCDESTROY. Messages reach the object's
// WindowProc, which looks them up in its message map (MessageMap.h) and
// otherwise passes them to the window's own procedure.
//
// A handler may destroy its window and so, for a window that deletes itself
// when destroyed, its object: nothing in the class library touches the
// object after the handler has returned.
class CWnd : public CObject {
  public:
    CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    // Destroys the window if it still exists.
    ~CWnd() override;

    // Creates the window and attaches it to this object. FALSE when this
    // object has a window already or the window cannot be created; then it
    // stays without a window.
    BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                  int width, int height, HWND parent, HMENU idOrMenu, void* param = nullptr);
    BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style,
                  const RECT& rect, CWnd* parent, UINT id, void* param = nullptr);
    // Destroys the window (the object may then be gone, see above).
    virtual BOOL DestroyWindow();

    // The object attached to the window, or null.
    static CWnd* FromHandlePermanent(HWND window);
    BOOL Attach(HWND window);
    HWND Detach();
    HWND GetSafeHwnd() const { return m_hWnd; }

    // Messages taken from the queue pass this, from the window they are for
    // up through its parents, before they are translated and dispatched; a
    // window that answers TRUE has dealt with the message. By default FALSE.
    virtual BOOL PreTranslateMessage(MSG* message);
    // Offers the message to each window from message->hwnd up to (and
    // including) stop, or to the top when stop is null.
    static BOOL WalkPreTranslateTree(HWND stop, MSG* message);

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    DWORD GetStyle() const;
    int GetDlgCtrlID() const;
    // The parent's object, or null when the parent has none.
    CWnd* GetParent() const;
    void GetClientRect(LPRECT rect) const;
    void GetWindowRect(LPRECT rect) const;
    void ClientToScreen(LPPOINT point) const;
    void ClientToScreen(LPRECT rect) const;
    void ScreenToClient(LPPOINT point) const;
    void ScreenToClient(LPRECT rect) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const RECT* rect, BOOL repaint = TRUE);
    void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
    // Takes the focus; the object of the window that had it, or null.
    CWnd* SetFocus();
    static CWnd* GetFocus();
    void SetWindowText(LPCWSTR text);
    void GetWindowText(CString& text) const;
    int GetWindowTextLength() const;

    HWND m_hWnd = nullptr;

  protected:
    // Looks the message up in the maps and runs the handler found; FALSE
    // when none handles it. WM_NOTIFY goes to OnNotify first, WM_COMMAND to
    // OnCommand.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The window's own procedure, as it was before this object took over.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The default handling of the message being handled.
    LRESULT Default();
    // A WM_NOTIFY from a child: handed back to the child that sent it
    // (hdr.hwndFrom), which handles it in its map as a reflected
    // notification; TRUE when it did.
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // A WM_COMMAND: TRUE when this window dealt with it; by default FALSE,
    // which leaves it to the window's default handling.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // A notification handed back by the parent: TRUE when this window's map
    // handles it.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Called after the window's last message, when the object is detached.
    virtual void PostNcDestroy();
    // Runs create, which makes one window, with this object attached to that
    // window as it is created (before its first message), as CreateEx does.
    // FALSE when this object has a window already or create makes none.
    BOOL CreateAttached(HWND (*create)(const void* context), const void* context);

    // The default handling of each message; derived handlers call these.
    int OnCreate(CREATESTRUCTW* create);
    void OnNcDestroy();
    void OnSetFocus(CWnd* oldWnd);
    void OnKillFocus(CWnd* newWnd);
    void OnChar(UINT character, UINT repeatCount, UINT flags);
    void OnKeyDown(UINT key, UINT repeatCount, UINT flags);
    void OnKeyUp(UINT key, UINT repeatCount, UINT flags);
    UINT OnGetDlgCode();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnHScroll(UINT code, UINT position, CScrollBar* scrollBar);
    void OnVScroll(UINT code, UINT position, CScrollBar* scrollBar);

    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

  public:
    // The scroll-bar control's object for a scroll message, or null.
    static CScrollBar* ScrollBarFromHandle(HWND window);

  private:
    // The procedure of every attached window, and the hook that attaches a
    // window being created to its object.
    static LRESULT AttachedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CreateHook(int code, WPARAM wParam, LPARAM lParam);

    WNDPROC m_pfnSuper = nullptr;
};

// Takes one message from the queue, offers it to the windows' pre-translation
// hooks, then translates and dispatches it. FALSE for WM_QUIT. The system's
// queue waits for a message when it is empty; the stand-in's, which no other
// thread fills, answers FALSE at once.
BOOL AfxPumpMessage();
