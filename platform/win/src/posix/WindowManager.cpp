/*
 * Emulates a window system inside the process: one shared state object holds the classes, the
 * window records keyed by handle, the message queue, the focus and the key states. Creation
 * registers a record, then runs the newest hook, WM_NCCREATE and WM_CREATE, any of which can
 * refuse the window. Posted messages wait in the queue until PeekMessageW removes them, which also
 * updates the key states that TranslateMessage reads; DispatchMessageW then passes them to
 * SendMessageW, which calls the window's procedure directly. Destruction walks the tree from
 * parent to children and drops each record last.
 */
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cwctype>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ControlProcs.h"
#include "DialogApi.h"
#include "EditApi.h"
#include "FaultSites.h"
#include "ListViewApi.h"
#include "WinError.h"
#include "WindowApi.h"
#include "WindowMessages.h"

// The window manager: classes, window records, the queue, focus, key state
// and hooks. Every callback into a window procedure may create or destroy
// windows, so no record pointer is kept across one: records are looked up by
// handle again afterwards.

namespace {

struct WindowClass {
    std::wstring name;
    WNDPROC procedure;
};

// One window's record, owned by the handle map. The parent and children fields are handles, not
// pointers, and both sides of the link are kept in step by CreateWindowExW and forget.
struct Window {
    std::wstring className;
    WNDPROC procedure = nullptr;
    HWND parent = nullptr;
    std::vector<HWND> children;  // in creation order
    int id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect{};  // in the parent's client coordinates
    std::wstring text;
    LONG_PTR userData = 0;
    // The area waiting to be painted, in client coordinates; an empty rectangle means nothing is
    // waiting.
    RECT update{};
    // Set once destruction starts, so that a handler calling DestroyWindow on the same window
    // again is turned away.
    bool destroying = false;
};

struct Hook {
    HHOOK handle;
    HOOKPROC procedure;
};

// All state shared by the functions below. No lock guards it, so calls must not overlap between
// threads. The constructor registers the built-in control classes, which makes them available
// before any RegisterClassW call.
struct WindowSystem {
    WindowSystem() {
        classes.push_back({WC_LISTVIEWW, listViewProc});
        classes.push_back({WC_HEADERW, headerProc});
        classes.push_back({WC_EDITW, editProc});
        classes.push_back({WC_DIALOGW, DefDlgProcW});
    }

    std::vector<WindowClass> classes;
    std::unordered_map<HWND, std::unique_ptr<Window>> windows;
    std::uintptr_t lastHandle = 0;
    std::deque<MSG> queue;
    // Counts posted messages and serves as their time stamp, so times show posting order rather
    // than elapsed time.
    DWORD ticks = 0;
    HWND focus = nullptr;
    // One byte per virtual key: 0x80 while the key is down, 0x01 flipped by each fresh press.
    unsigned char keys[256] = {};
    std::vector<Hook> hooks;  // newest first
    std::uintptr_t lastHook = 0;
};

// Never destroyed: windows owned by static objects are destroyed during static
// clean-up, in any order.
WindowSystem& windowSystem() {
    static auto* instance = new WindowSystem;
    return *instance;
}

Window* find(HWND window) {
    auto& windows = windowSystem().windows;
    auto found = windows.find(window);
    if (found == windows.end()) {
        return nullptr;
    }
    return found->second.get();
}

// Compares without regard to case. The loop stops at the shorter name, and the final test demands
// that both have ended: "Edit" against "EditBox" stops at 4, where the second still has a letter,
// so they differ.
bool sameName(const std::wstring& a, const wchar_t* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i] != L'\0'; ++i) {
        if (std::towlower(a[i]) != std::towlower(b[i])) return false;
    }
    return i == a.size() && b[i] == L'\0';
}

// The pointer leads into the classes vector and is good only until another class is registered.
const WindowClass* findClass(const wchar_t* name) {
    if (name == nullptr) return nullptr;
    for (const auto& windowClass : windowSystem().classes) {
        if (sameName(windowClass.name, name)) return &windowClass;
    }
    return nullptr;
}

int border(const Window& window) {
    return (window.style & WS_BORDER) != 0 ? 1 : 0;
}

// The border takes one pixel from each side, so a bordered window 100 wide has 98 for its client.
// A bordered window 1 wide would give -1, which is raised to 0.
int clientWidth(const Window& window) {
    return std::max(0, static_cast<int>(window.rect.right - window.rect.left) - 2 * border(window));
}

int clientHeight(const Window& window) {
    return std::max(0, static_cast<int>(window.rect.bottom - window.rect.top) - 2 * border(window));
}

// The screen position of the window's client origin.
POINT clientOrigin(const Window& window) {
    POINT origin{window.rect.left + border(window), window.rect.top + border(window)};
    // Each rect is relative to the parent's client area, so every ancestor adds its own position
    // and border. A bordered child at left 10 in a bordered top-level window at left 100 has its
    // client origin at 10 + 1 + 100 + 1 = 112.
    for (HWND parent = window.parent; parent != nullptr;) {
        Window* record = find(parent);
        if (record == nullptr) break;
        origin.x += record->rect.left + border(*record);
        origin.y += record->rect.top + border(*record);
        parent = record->parent;
    }
    return origin;
}

bool isSelfOrDescendant(HWND candidate, HWND ancestor) {
    while (candidate != nullptr) {
        if (candidate == ancestor) return true;
        Window* record = find(candidate);
        if (record == nullptr) return false;
        candidate = record->parent;
    }
    return false;
}

// Removes every trace of the handle that the manager keeps outside the queue: the parent's child
// list, the focus and the record itself. It sends no messages. Messages still queued for the
// handle are harmless, since SendMessageW returns 0 when the lookup fails.
void forget(HWND handle) {
    auto& state = windowSystem();
    Window* record = find(handle);
    if (record == nullptr) return;
    if (Window* parent = record->parent != nullptr ? find(record->parent) : nullptr) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), handle), siblings.end());
    }
    if (state.focus == handle) state.focus = nullptr;
    state.windows.erase(handle);
}

void trackKey(const MSG& message) {
    if (message.message != WM_KEYDOWN && message.message != WM_KEYUP) return;
    unsigned char& key = windowSystem().keys[message.wParam & 0xFF];
    if (message.message == WM_KEYDOWN) {
        // Auto-repeat sends more key-down messages without a key-up; flipping the toggle bit only
        // when the key was up makes a held key count once. From 0 a press gives 0x81 and the
        // release 0x01; the next press gives 0x80 and its release 0.
        if ((key & 0x80) == 0) key ^= 0x01;
        key |= 0x80;
    } else {
        key &= 0x01;
    }
}

// The character a key press makes, or 0.
wchar_t characterOf(WPARAM key) {
    // GetKeyState puts the down bit in the sign, so a negative value means the key is held.
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    if (key >= 'A' && key <= 'Z') {
        // Control with a letter makes a control character: Ctrl+C gives 'C' - 'A' + 1 = 3. Control
        // is tested before shift, so shift changes nothing here.
        if (control) return static_cast<wchar_t>(key - 'A' + 1);
        return static_cast<wchar_t>(shift ? key : key + ('a' - 'A'));
    }
    if (key >= '0' && key <= '9') return static_cast<wchar_t>(key);
    switch (key) {
        case VK_SPACE:
        case VK_BACK:
        case VK_TAB:
        case VK_RETURN:
        case VK_ESCAPE:
            return static_cast<wchar_t>(key);
        default:
            return 0;
    }
}

// Destroys the window and its children; WM_NCDESTROY is the last message
// each gets. An announced destruction (DestroyWindow) first moves the focus
// out of the window and sends each WM_DESTROY; a window whose creation was
// refused gets neither, as on the system. False for a handle that names no
// window or one already being destroyed.
bool destroyTree(HWND window, bool announced) {
    Window* record = find(window);
    if (record == nullptr || record->destroying) return false;
    record->destroying = true;

    auto& state = windowSystem();
    if (announced && state.focus != nullptr && isSelfOrDescendant(state.focus, window)) {
        // A visible child is hidden first, and hiding it hands the focus
        // back to its parent; any other window just loses it.
        const DWORD shown = WS_CHILD | WS_VISIBLE;
        // The style and parent are read before SetFocus runs any handler; record must not be used
        // after this call.
        SetFocus((record->style & shown) == shown ? record->parent : nullptr);
    }
    if (announced) SendMessageW(window, WM_DESTROY, 0, 0);
    if (Window* current = find(window)) {
        // A copy is walked because each destroyed child removes itself from the parent's own list
        // through forget.
        const std::vector<HWND> children = current->children;
        for (HWND child : children) {
            // A handler run for an earlier child may already have destroyed this one.
            if (IsWindow(child)) destroyTree(child, announced);
        }
    }
    // Sent after the children are gone but before forget, because SendMessageW needs the record to
    // find the procedure.
    SendMessageW(window, WM_NCDESTROY, 0, 0);
    forget(window);
    return true;
}

// Calls just the newest hook; older ones run if it passes the call on through CallNextHookEx. A
// result other than 0 refuses the window.
LRESULT runCreateHooks(HWND handle, CBT_CREATEWNDW* create) {
    const auto& hooks = windowSystem().hooks;
    if (hooks.empty()) return 0;
    return hooks.front().procedure(HCBT_CREATEWND, reinterpret_cast<WPARAM>(handle),
                                   reinterpret_cast<LPARAM>(create));
}

}  // namespace

ATOM RegisterClassW(const WNDCLASSW* windowClass) {
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr ||
        windowClass->lpfnWndProc == nullptr) {
        return 0;
    }
    // Names are compared without case, and the built-in classes count too, so none of them can be
    // registered again.
    if (findClass(windowClass->lpszClassName) != nullptr) {
        return 0;
    }
    auto& classes = windowSystem().classes;
    classes.push_back({windowClass->lpszClassName, windowClass->lpfnWndProc});
    // Classes are never removed, so the growing count gives each one a distinct number. With the
    // four built-in classes present, the first one registered here gets 0xC000 + 5 = 0xC005.
    return static_cast<ATOM>(0xC000 + classes.size());
}

// Returns null if the class or parent is unknown, or if a hook or the window's own procedure
// refuses it. The class pointer is used up before the first callback, which might register classes
// and move the vector.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     void* param) {
    const WindowClass* windowClass = findClass(className);
    if (windowClass == nullptr || FaultSites::shouldFail("window.create")) return nullptr;
    if (parent != nullptr && find(parent) == nullptr) return nullptr;

    auto& state = windowSystem();
    // Handles count up by 4 and are not reused after a window dies, so a stale handle fails the
    // lookup instead of naming a newer window.
    state.lastHandle += 4;
    HWND handle = reinterpret_cast<HWND>(state.lastHandle);
    auto record = std::make_unique<Window>();
    record->className = windowClass->name;
    record->procedure = windowClass->procedure;
    record->parent = parent;
    // For a window with a parent the menu argument carries the control id that GetDlgItem looks
    // for; a window without one gets id 0.
    record->id = parent != nullptr ? static_cast<int>(reinterpret_cast<std::intptr_t>(menu)) : 0;
    record->style = style;
    record->exStyle = exStyle;
    record->rect = {x, y, x + std::max(0, width), y + std::max(0, height)};
    // The record goes in before any callback, so that the hook and the creation messages can
    // already use the handle, for instance to replace the window procedure.
    state.windows.emplace(handle, std::move(record));
    if (parent != nullptr) find(parent)->children.push_back(handle);

    // The structure lists height before width and y before x, the reverse of this function's
    // parameters.
    CREATESTRUCTW create{param,
                         instance,
                         menu,
                         parent,
                         std::max(0, height),
                         std::max(0, width),
                         y,
                         x,
                         static_cast<LONG>(style),
                         windowName,
                         className,
                         exStyle};
    CBT_CREATEWNDW hookArgument{&create, nullptr};
    if (runCreateHooks(handle, &hookArgument) != 0) {
        // The procedure has seen no message yet, so the record is dropped without WM_NCDESTROY.
        forget(handle);
        return nullptr;
    }
    if (SendMessageW(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) == FALSE) {
        // The handler may have destroyed the window itself; WM_NCDESTROY is sent only if the
        // record is still there.
        if (find(handle) != nullptr) {
            SendMessageW(handle, WM_NCDESTROY, 0, 0);
            forget(handle);
        }
        return nullptr;
    }
    if (SendMessageW(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        // By now the window may have made children in WM_CREATE, so the whole tree has to be taken
        // down.
        destroyTree(handle, false);
        return nullptr;
    }
    // A procedure can accept WM_CREATE and still destroy its window while handling it; the caller
    // then gets null rather than a dead handle.
    return IsWindow(handle) ? handle : nullptr;
}

BOOL DestroyWindow(HWND window) {
    return destroyTree(window, true) ? TRUE : FALSE;
}

BOOL IsWindow(HWND window) {
    return windowSystem().windows.count(window) != 0 ? TRUE : FALSE;
}

HWND GetParent(HWND window) {
    Window* record = find(window);
    return record != nullptr ? record->parent : nullptr;
}

// Answers GW_CHILD with the oldest child and GW_HWNDNEXT with the sibling made next. Other
// relations, a last sibling and a window without a parent give null.
HWND GetWindow(HWND window, UINT relation) {
    Window* record = find(window);
    if (record == nullptr) return nullptr;
    if (relation == GW_CHILD) {
        return record->children.empty() ? nullptr : record->children.front();
    }
    Window* parent = relation == GW_HWNDNEXT ? find(record->parent) : nullptr;
    if (parent == nullptr) return nullptr;
    auto& siblings = parent->children;
    auto next = std::find(siblings.begin(), siblings.end(), window) + 1;
    return next < siblings.end() ? *next : nullptr;
}

HWND GetDlgItem(HWND parent, int id) {
    Window* record = find(parent);
    if (record == nullptr) return nullptr;
    for (HWND child : record->children) {
        if (find(child)->id == id) return child;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND window) {
    Window* record = find(window);
    return record != nullptr ? record->id : 0;
}

// The point and the children's rects are both in the parent's client coordinates, so they compare
// directly. A point outside the client area gives null; one inside that hits no child gives the
// parent. Visibility is not considered.
HWND ChildWindowFromPoint(HWND parent, POINT point) {
    Window* record = find(parent);
    if (record == nullptr) return nullptr;
    const RECT client{0, 0, clientWidth(*record), clientHeight(*record)};
    if (!PtInRect(&client, point)) return nullptr;
    // Siblings lie in the order they were made, the first on top.
    for (HWND child : record->children) {
        if (PtInRect(&find(child)->rect, point)) return child;
    }
    return parent;
}

LONG GetWindowLongW(HWND window, int index) {
    return static_cast<LONG>(GetWindowLongPtrW(window, index));
}

LONG SetWindowLongW(HWND window, int index, LONG value) {
    Window* record = find(window);
    if (record == nullptr) return 0;
    // This function handles GWL_STYLE and passes other indexes to SetWindowLongPtrW, which sends
    // GWL_STYLE back here. The split keeps the two from calling each other endlessly.
    if (index != GWL_STYLE) {
        return static_cast<LONG>(SetWindowLongPtrW(window, index, value));
    }
    const LONG old = static_cast<LONG>(record->style);
    record->style = static_cast<DWORD>(value);
    // The old style was saved first, because the handler may change the style again or destroy the
    // window.
    SendMessageW(window, WM_STYLECHANGED, static_cast<WPARAM>(GWL_STYLE), 0);
    return old;
}

LONG_PTR GetWindowLongPtrW(HWND window, int index) {
    Window* record = find(window);
    if (record == nullptr) return 0;
    switch (index) {
        case GWL_STYLE:
            // Going through LONG extends the sign, so a style with its top bit set comes back
            // negative here just as it does from GetWindowLongW.
            return static_cast<LONG>(record->style);
        case GWL_EXSTYLE:
            return static_cast<LONG>(record->exStyle);
        case GWLP_ID:
            return record->id;
        case GWLP_USERDATA:
            return record->userData;
        case GWLP_WNDPROC:
            return reinterpret_cast<LONG_PTR>(record->procedure);
        default:
            return 0;
    }
}

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
    Window* record = find(window);
    if (record == nullptr) return 0;
    const LONG_PTR old = GetWindowLongPtrW(window, index);
    switch (index) {
        case GWL_STYLE:
            return SetWindowLongW(window, index, static_cast<LONG>(value));
        case GWL_EXSTYLE:
            record->exStyle = static_cast<DWORD>(value);
            break;
        case GWLP_ID:
            record->id = static_cast<int>(value);
            break;
        case GWLP_USERDATA:
            record->userData = value;
            break;
        case GWLP_WNDPROC:
            // Takes effect from the next message, since SendMessageW reads the procedure afresh
            // each time. The old one is returned so that the new procedure can pass messages on
            // through CallWindowProcW.
            record->procedure = reinterpret_cast<WNDPROC>(value);
            break;
        default:
            return 0;
    }
    return old;
}

int GetClassNameW(HWND window, LPWSTR buffer, int capacity) {
    Window* record = find(window);
    if (record == nullptr || buffer == nullptr || capacity <= 0) return 0;
    const int count = std::min(capacity - 1, static_cast<int>(record->className.size()));
    std::copy_n(record->className.begin(), count, buffer);
    buffer[count] = L'\0';
    return count;
}

LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam,
                        LPARAM lParam) {
    return procedure != nullptr ? procedure(window, message, wParam, lParam) : 0;
}

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* record = find(window);
    if (record == nullptr) return 0;
    switch (message) {
        case WM_NCCREATE: {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            if (create != nullptr && create->lpszName != nullptr) record->text = create->lpszName;
            return TRUE;
        }
        case WM_SETTEXT: {
            const auto* text = reinterpret_cast<const wchar_t*>(lParam);
            record->text = text != nullptr ? text : L"";
            return TRUE;
        }
        case WM_GETTEXT: {
            auto* buffer = reinterpret_cast<wchar_t*>(lParam);
            const int capacity = static_cast<int>(wParam);
            if (buffer == nullptr || capacity <= 0) return 0;
            // One place is kept for the terminator: with capacity 4 the text "hello" is cut to
            // "hel" and 3 is returned.
            const int count = std::min(capacity - 1, static_cast<int>(record->text.size()));
            std::copy_n(record->text.begin(), count, buffer);
            buffer[count] = L'\0';
            return count;
        }
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(record->text.size());
        default:
            return 0;
    }
}

// Runs the procedure at once, ahead of anything queued, and returns its result. A handle without a
// record gives 0, which callers cannot tell from a handler's own 0.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* record = find(window);
    if (record == nullptr) return 0;
    return record->procedure(window, message, wParam, lParam);
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A null window is allowed, for messages to the thread such as WM_QUIT.
    if (window != nullptr && find(window) == nullptr) return FALSE;
    auto& state = windowSystem();
    state.queue.push_back({window, message, wParam, lParam, ++state.ticks, {0, 0}});
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    PostMessageW(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0);
}

// Does not wait: an empty queue gives -1, as do the filters PeekMessageW refuses. A loop that
// tests merely for nonzero would therefore not stop when the queue runs dry.
BOOL GetMessageW(MSG* message, HWND window, UINT first, UINT last) {
    if (!PeekMessageW(message, window, first, last, PM_REMOVE)) return -1;
    return message->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageW(MSG* message, HWND window, UINT first, UINT last, UINT remove) {
    auto& queue = windowSystem().queue;
    // Filtering by window or message range is not supported; such a call reports no message and
    // leaves the queue as it was.
    if (message == nullptr || window != nullptr || first != 0 || last != 0) {
        return FALSE;
    }
    if (queue.empty()) return FALSE;
    *message = queue.front();
    if ((remove & PM_REMOVE) != 0) {
        queue.pop_front();
        // Key states change as messages are taken out, not when they are posted, so GetKeyState
        // matches the message being handled. Peeking without PM_REMOVE must not count the press,
        // or it would be counted again on removal.
        trackKey(*message);
    }
    return TRUE;
}

BOOL TranslateMessage(const MSG* message) {
    if (message == nullptr || message->message != WM_KEYDOWN) return FALSE;
    const wchar_t character = characterOf(message->wParam);
    if (character == 0) return FALSE;
    // The character joins the end of the queue, behind messages already waiting there.
    return PostMessageW(message->hwnd, WM_CHAR, static_cast<WPARAM>(character), message->lParam);
}

LRESULT DispatchMessageW(const MSG* message) {
    if (message == nullptr || message->hwnd == nullptr) return 0;
    return SendMessageW(message->hwnd, message->message, message->wParam, message->lParam);
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    Window* record = find(window);
    if (record == nullptr) return FALSE;
    record->rect = {x, y, x + std::max(0, width), y + std::max(0, height)};
    // Worked out before SendMessageW can run a handler, after which the record may be gone.
    const LPARAM size = MAKELPARAM(clientWidth(*record), clientHeight(*record));
    if (repaint) InvalidateRect(window, nullptr, TRUE);
    SendMessageW(window, WM_SIZE, 0, size);
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    Window* record = find(window);
    if (record == nullptr || rect == nullptr) return FALSE;
    *rect = {0, 0, clientWidth(*record), clientHeight(*record)};
    return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
    Window* record = find(window);
    if (record == nullptr || rect == nullptr) return FALSE;
    const POINT origin = clientOrigin(*record);
    // clientOrigin lies inside the border, so the border is taken off again to reach the outer
    // corner.
    const int inset = border(*record);
    *rect = {origin.x - inset, origin.y - inset,
             origin.x - inset + (record->rect.right - record->rect.left),
             origin.y - inset + (record->rect.bottom - record->rect.top)};
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
    Window* record = find(window);
    if (record == nullptr || point == nullptr) return FALSE;
    const POINT origin = clientOrigin(*record);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
    Window* record = find(window);
    if (record == nullptr || point == nullptr) return FALSE;
    const POINT origin = clientOrigin(*record);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    // Carrying the point (0, 0) from one window to the screen and into the other leaves the
    // distance between their client origins: from 112 to 101 gives a shift of 11. A null window
    // stands for the screen and adds nothing.
    POINT shift{0, 0};
    if (from != nullptr && !ClientToScreen(from, &shift)) return 0;
    if (to != nullptr && !ScreenToClient(to, &shift)) return 0;
    for (UINT i = 0; points != nullptr && i < count; ++i) {
        points[i].x += shift.x;
        points[i].y += shift.y;
    }
    return MAKELONG(static_cast<WORD>(shift.x), static_cast<WORD>(shift.y));
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL /*erase*/) {
    Window* record = find(window);
    if (record == nullptr) return FALSE;
    const RECT area =
        rect != nullptr ? *rect : RECT{0, 0, clientWidth(*record), clientHeight(*record)};
    RECT& update = record->update;
    // An empty update area must be replaced, not merged, or its zeros would stretch the result to
    // the client's corner. Otherwise the smallest rectangle around both is kept: {0, 0, 10, 10}
    // with {20, 5, 30, 15} gives {0, 0, 30, 15}.
    if (update.right <= update.left || update.bottom <= update.top) {
        update = area;
    } else {
        update = {std::min(update.left, area.left), std::min(update.top, area.top),
                  std::max(update.right, area.right), std::max(update.bottom, area.bottom)};
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND window, RECT* rect, BOOL /*erase*/) {
    Window* record = find(window);
    if (record == nullptr) return FALSE;
    const RECT& update = record->update;
    const bool waiting = update.right > update.left && update.bottom > update.top;
    if (rect != nullptr) *rect = waiting ? update : RECT{0, 0, 0, 0};
    return waiting ? TRUE : FALSE;
}

// Clears the whole waiting area, whichever rectangle is passed.
BOOL ValidateRect(HWND window, const RECT* /*rect*/) {
    Window* record = find(window);
    if (record == nullptr) return FALSE;
    record->update = {0, 0, 0, 0};
    return TRUE;
}

HWND SetFocus(HWND window) {
    if (window != nullptr && find(window) == nullptr) return nullptr;
    auto& state = windowSystem();
    HWND old = state.focus;
    if (old == window) return old;
    // Set before either message goes out, so that handlers calling GetFocus see the new window.
    state.focus = window;
    if (old != nullptr && IsWindow(old)) {
        SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    }
    // The WM_KILLFOCUS handler may have moved the focus elsewhere or destroyed the window;
    // WM_SETFOCUS then must not follow.
    if (window != nullptr && state.focus == window && IsWindow(window)) {
        SendMessageW(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    }
    return old;
}

HWND GetFocus() {
    return windowSystem().focus;
}

SHORT GetKeyState(int virtualKey) {
    const unsigned char key = windowSystem().keys[virtualKey & 0xFF];
    // 0xFF80 makes the SHORT negative while the key is down, and bit 0 carries the toggle. A
    // stored 0x81 becomes 0xFF81, which is -127.
    return static_cast<SHORT>(((key & 0x80) != 0 ? 0xFF80 : 0) | (key & 0x01));
}

BOOL SetWindowTextW(HWND window, LPCWSTR text) {
    if (find(window) == nullptr) return FALSE;
    return SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0 ? TRUE : FALSE;
}

int GetWindowTextW(HWND window, LPWSTR buffer, int capacity) {
    // Leaves an empty string behind if the handle is dead or the procedure writes nothing.
    if (buffer != nullptr && capacity > 0) buffer[0] = L'\0';
    return static_cast<int>(SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(capacity),
                                         reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND window) {
    return static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
}

DWORD GetCurrentThreadId() {
    // Each thread gets a number of its own the first time it asks.
    static std::atomic<DWORD> last{0};
    // Counting starts at 1, which keeps 0 free for "every thread" in SetWindowsHookExW.
    thread_local const DWORD id = ++last;
    return id;
}

HHOOK SetWindowsHookExW(int kind, HOOKPROC procedure, HINSTANCE module, DWORD threadId) {
    if (kind != WH_CBT || procedure == nullptr) {
        return nullptr;
    }
    // A hook of every thread runs in other processes too, from its module.
    if (threadId == 0 && module == nullptr) {
        SetLastError(ERROR_HOOK_NEEDS_HMOD);
        return nullptr;
    }
    auto& state = windowSystem();
    state.lastHook += 4;
    HHOOK handle = reinterpret_cast<HHOOK>(state.lastHook);
    // Placed at the front, which is where runCreateHooks looks and what makes the following entry
    // the next older hook.
    state.hooks.insert(state.hooks.begin(), {handle, procedure});
    return handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
    auto& hooks = windowSystem().hooks;
    auto found = std::find_if(hooks.begin(), hooks.end(),
                              [hook](const Hook& entry) { return entry.handle == hook; });
    if (found == hooks.end()) return FALSE;
    hooks.erase(found);
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
    const auto& hooks = windowSystem().hooks;
    auto found = std::find_if(hooks.begin(), hooks.end(),
                              [hook](const Hook& entry) { return entry.handle == hook; });
    // The increment runs only when the hook was found. An unknown hook and the oldest one both end
    // the chain with 0, which lets creation go ahead.
    if (found == hooks.end() || ++found == hooks.end()) return 0;
    return found->procedure(code, wParam, lParam);
}

// The right and bottom edges lie outside: in {0, 0, 10, 10} the point (9, 9) is a hit and (10, 9)
// is not, so touching siblings never share a point.
BOOL PtInRect(const RECT* rect, POINT point) {
    return rect != nullptr && point.x >= rect->left && point.x < rect->right &&
                   point.y >= rect->top && point.y < rect->bottom
               ? TRUE
               : FALSE;
}
