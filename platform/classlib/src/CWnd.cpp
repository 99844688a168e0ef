#include "CWnd.h"

#include <unordered_map>

#include "CScrollBar.h"

namespace {

// The object attached to each window of the thread.
// Never destroyed: a window object may end during static clean-up.
std::unordered_map<HWND, CWnd*>& permanentMap() {
    static auto* map = new std::unordered_map<HWND, CWnd*>;
    return *map;
}

// The object whose window CreateEx is creating, until the hook attaches it.
thread_local CWnd* pendingWindow = nullptr;
thread_local HHOOK createHook = nullptr;

// The message being handled, innermost first, for Default().
struct CurrentMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    const CurrentMessage* outer;
};
thread_local const CurrentMessage* currentMessage = nullptr;

// A handler may cause further messages before it returns, each with a scope of its own. Leaving a
// scope, also by an exception, restores the outer message, so that a later Default() in the outer
// handler still replays the right one.
class MessageScope {
  public:
    MessageScope(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
        : entry_{window, message, wParam, lParam, currentMessage} {
        currentMessage = &entry_;
    }
    MessageScope(const MessageScope&) = delete;
    MessageScope& operator=(const MessageScope&) = delete;
    ~MessageScope() { currentMessage = entry_.outer; }

  private:
    CurrentMessage entry_;
};

// Searches the most derived map first and then its bases, so a derived class's entry hides a
// base's for the same message and code. An entry with a null handler ends each table.
const AFX_MSGMAP_ENTRY* findEntry(const AFX_MSGMAP* map, UINT message, UINT code) {
    for (; map != nullptr; map = map->baseMap != nullptr ? map->baseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->entries; entry->handler != nullptr; ++entry) {
            if (entry->message == message && entry->code == code) return entry;
        }
    }
    return nullptr;
}

}  // namespace

CWnd::~CWnd() {
    // Virtual calls now reach only CWnd's own versions, so a derived class whose handlers must see
    // the window's end has to destroy it in its own destructor.
    if (m_hWnd != nullptr) ::DestroyWindow(m_hWnd);
    // A window tied by Attach alone keeps its own procedure, so its WM_NCDESTROY never reaches
    // this object. Its map entry must go here, or it would point to a dead object.
    if (m_hWnd != nullptr) Detach();
}

LRESULT CWnd::CreateHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND && pendingWindow != nullptr) {
        CWnd* window = pendingWindow;
        // Cleared at once, so that windows created while this one is being created are not
        // attached to the same object.
        pendingWindow = nullptr;
        HWND handle = reinterpret_cast<HWND>(wParam);
        window->Attach(handle);
        // The former procedure is kept because DefWindowProc passes on to it what no handler
        // takes; without it a system control would lose its behaviour.
        window->m_pfnSuper = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
            handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::AttachedWindowProc)));
    }
    return CallNextHookEx(createHook, code, wParam, lParam);
}

LRESULT CWnd::AttachedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* object = FromHandlePermanent(window);
    if (object == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
    MessageScope scope(window, message, wParam, lParam);
    return object->WindowProc(message, wParam, lParam);
}

BOOL CWnd::CreateAttached(HWND (*create)(const void* context), const void* context) {
    if (m_hWnd != nullptr) return FALSE;
    if (createHook == nullptr) {
        createHook = SetWindowsHookExW(WH_CBT, &CWnd::CreateHook, nullptr, GetCurrentThreadId());
        if (createHook == nullptr) return FALSE;
    }
    CWnd* outer = pendingWindow;
    pendingWindow = this;
    HWND handle = create(context);
    // Only when the window was never attached may this object still be the
    // pending one; otherwise it may be gone already (a window destroyed while
    // it was being created deletes an object that deletes itself).
    if (pendingWindow == this) pendingWindow = outer;
    return handle != nullptr ? TRUE : FALSE;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU idOrMenu, void* param) {
    const CREATESTRUCTW arguments{
        param,      nullptr,   idOrMenu, parent, height, width, y, x, static_cast<LONG>(style),
        windowName, className, exStyle};
    return CreateAttached(
        [](const void* context) {
            const auto& c = *static_cast<const CREATESTRUCTW*>(context);
            return CreateWindowExW(c.dwExStyle, c.lpszClass, c.lpszName,
                                   static_cast<DWORD>(c.style), c.x, c.y, c.cx, c.cy, c.hwndParent,
                                   c.hMenu, nullptr, c.lpCreateParams);
        },
        &arguments);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style,
                    const RECT& rect, CWnd* parent, UINT id, void* param) {
    // The native call takes a size, not a corner: left 10 and right 110 give a width of 100. For a
    // child window the menu parameter carries the control's id.
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top,
                    parent != nullptr ? parent->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), param);
}

BOOL CWnd::DestroyWindow() {
    return m_hWnd != nullptr ? ::DestroyWindow(m_hWnd) : FALSE;
}

CWnd* CWnd::FromHandlePermanent(HWND window) {
    auto found = permanentMap().find(window);
    return found != permanentMap().end() ? found->second : nullptr;
}

// Keeps the tie one to one: it refuses a null handle, an object that already has a window and a
// window that already has an object. The window's procedure is left alone, so its messages do not
// come here.
BOOL CWnd::Attach(HWND window) {
    if (window == nullptr || m_hWnd != nullptr || FromHandlePermanent(window) != nullptr) {
        return FALSE;
    }
    m_hWnd = window;
    permanentMap()[window] = this;
    return TRUE;
}

// Ends the tie without destroying the window, whose handle passes to the caller.
HWND CWnd::Detach() {
    HWND window = m_hWnd;
    if (window != nullptr) permanentMap().erase(window);
    m_hWnd = nullptr;
    return window;
}

BOOL CWnd::PreTranslateMessage(MSG* /*message*/) {
    return FALSE;
}

// Offers the message to its own window first and then to each parent, up to and including stop; a
// null stop goes on to the top. The first object to return TRUE consumes it.
BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* message) {
    for (HWND window = message->hwnd; window != nullptr; window = ::GetParent(window)) {
        CWnd* object = FromHandlePermanent(window);
        if (object != nullptr && object->PreTranslateMessage(message)) return TRUE;
        if (window == stop) break;
    }
    return FALSE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

DWORD CWnd::GetStyle() const {
    return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_STYLE));
}

int CWnd::GetDlgCtrlID() const {
    return ::GetDlgCtrlID(m_hWnd);
}

// Null when there is no parent, but also when the parent has no object attached.
CWnd* CWnd::GetParent() const {
    return FromHandlePermanent(::GetParent(m_hWnd));
}

void CWnd::GetClientRect(LPRECT rect) const {
    ::GetClientRect(m_hWnd, rect);
}

void CWnd::GetWindowRect(LPRECT rect) const {
    ::GetWindowRect(m_hWnd, rect);
}

void CWnd::ClientToScreen(LPPOINT point) const {
    ::ClientToScreen(m_hWnd, point);
}

// A rectangle is mapped as two points, its corners; the null handle stands for the screen.
void CWnd::ClientToScreen(LPRECT rect) const {
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(rect), 2);
}

void CWnd::ScreenToClient(LPPOINT point) const {
    ::ScreenToClient(m_hWnd, point);
}

void CWnd::ScreenToClient(LPRECT rect) const {
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(rect), 2);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}

void CWnd::MoveWindow(const RECT* rect, BOOL repaint) {
    MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

void CWnd::InvalidateRect(const RECT* rect, BOOL erase) {
    ::InvalidateRect(m_hWnd, rect, erase);
}

CWnd* CWnd::SetFocus() {
    return FromHandlePermanent(::SetFocus(m_hWnd));
}

CWnd* CWnd::GetFocus() {
    return FromHandlePermanent(::GetFocus());
}

void CWnd::SetWindowText(LPCWSTR text) {
    ::SetWindowTextW(m_hWnd, text);
}

void CWnd::GetWindowText(CString& text) const {
    // The reported length may exceed the real one, so it only sizes the buffer, with one more for
    // the terminator, and is not taken as the final length.
    const int length = ::GetWindowTextLengthW(m_hWnd);
    wchar_t* buffer = text.GetBuffer(length + 1);
    ::GetWindowTextW(m_hWnd, buffer, length + 1);
    text.ReleaseBuffer();
}

int CWnd::GetWindowTextLength() const {
    return ::GetWindowTextLengthW(m_hWnd);
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_NOTIFY && OnNotify(wParam, lParam, result)) return TRUE;
    if (message == WM_COMMAND && OnCommand(wParam, lParam)) {
        *result = 0;
        return TRUE;
    }
    UINT code = 0;
    if (message == WM_REFLECT_BASE + WM_NOTIFY && lParam != 0) {
        code = reinterpret_cast<const NMHDR*>(lParam)->code;
    }
    const AFX_MSGMAP_ENTRY* entry = findEntry(GetMessageMap(), message, code);
    if (entry == nullptr) return FALSE;
    // The handler may delete this object: nothing here touches it afterwards.
    *result = entry->handler(this, wParam, lParam);
    return TRUE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) {
        result = DefWindowProc(message, wParam, lParam);
    }
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper != nullptr) return CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

// Replays the message as it arrived, so values that a handler has changed in its own parameters
// have no effect. Outside any message it does nothing and returns 0.
LRESULT CWnd::Default() {
    if (currentMessage == nullptr) return 0;
    return DefWindowProc(currentMessage->message, currentMessage->wParam, currentMessage->lParam);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    (void)wParam;
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header == nullptr) return FALSE;
    CWnd* child = FromHandlePermanent(header->hwndFrom);
    // Without an attached sender other than this window there is nobody to reflect to, and the
    // notification goes on to this window's own map.
    if (child == nullptr || child == this) return FALSE;
    return child->OnChildNotify(WM_NOTIFY, wParam, lParam, result);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // The offset keeps messages reflected from the parent apart from those sent to the child
    // itself, so a map can handle both.
    return OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, result);
}

BOOL CWnd::OnCommand(WPARAM /*wParam*/, LPARAM /*lParam*/) {
    return FALSE;
}

void CWnd::PostNcDestroy() {}

int CWnd::OnCreate(CREATESTRUCTW* /*create*/) {
    return static_cast<int>(Default());
}

void CWnd::OnNcDestroy() {
    // Default() comes first because it needs the handle that Detach clears. PostNcDestroy comes
    // last because an override may delete the object, so nothing may touch it afterwards.
    Default();
    Detach();
    PostNcDestroy();
}

void CWnd::OnSetFocus(CWnd* /*oldWnd*/) {
    Default();
}

void CWnd::OnKillFocus(CWnd* /*newWnd*/) {
    Default();
}

// The parameters stay unnamed, as in the other plain handlers here, because Default() takes the
// original values from currentMessage.
void CWnd::OnChar(UINT, UINT, UINT) {
    Default();
}

void CWnd::OnKeyDown(UINT, UINT, UINT) {
    Default();
}

void CWnd::OnKeyUp(UINT, UINT, UINT) {
    Default();
}

UINT CWnd::OnGetDlgCode() {
    return static_cast<UINT>(Default());
}

void CWnd::OnLButtonDown(UINT, CPoint) {
    Default();
}

void CWnd::OnHScroll(UINT, UINT, CScrollBar*) {
    Default();
}

void CWnd::OnVScroll(UINT, UINT, CScrollBar*) {
    Default();
}

// Gives null for a window without an object, for an object of another class, and for the null
// handle that comes with a window's built-in scroll bars.
CScrollBar* CWnd::ScrollBarFromHandle(HWND window) {
    return dynamic_cast<CScrollBar*>(FromHandlePermanent(window));
}

// The base of every map: the last message a window receives detaches it.
const AFX_MSGMAP* CWnd::GetMessageMap() const {
    return GetThisMessageMap();
}

const AFX_MSGMAP* CWnd::GetThisMessageMap() {
    using ThisClass = CWnd;
    static const AFX_MSGMAP_ENTRY entries[] = {ON_WM_NCDESTROY(){0, 0, nullptr}};
    // The null base ends the walk in findEntry.
    static const AFX_MSGMAP map{nullptr, entries};
    return &map;
}

BOOL AfxPumpMessage() {
    MSG message{};
    // GetMessageW returns 0 for WM_QUIT and -1 for an error; both come back as FALSE, so a loop on
    // this function ends.
    if (GetMessageW(&message, nullptr, 0, 0) <= 0) return FALSE;
    // A message consumed on the way up through the parents is neither translated nor dispatched.
    if (!CWnd::WalkPreTranslateTree(nullptr, &message)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return TRUE;
}
