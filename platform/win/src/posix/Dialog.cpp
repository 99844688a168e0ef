#include <vector>

#include "DialogApi.h"
#include "WindowApi.h"

namespace {

bool isTabStop(HWND control) {
    const DWORD wanted = WS_TABSTOP | WS_VISIBLE;
    return (static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE)) & wanted) == wanted;
}

bool isWithin(HWND window, HWND dialog) {
    for (; window != nullptr; window = GetParent(window)) {
        if (window == dialog) return true;
    }
    return false;
}

// The command a key stands for, or 0.
WPARAM commandOf(WPARAM key) {
    switch (key) {
        case VK_RETURN:
            return IDOK;
        case VK_ESCAPE:
            return IDCANCEL;
        default:
            return 0;
    }
}

// Acts on a key the dialog keeps for itself; false for one that goes on to
// its window.
bool keptByDialog(HWND dialog, const MSG& message) {
    const LRESULT wants = SendMessageW(message.hwnd, WM_GETDLGCODE, message.wParam,
                                       reinterpret_cast<LPARAM>(&message));
    if ((wants & DLGC_WANTMESSAGE) != 0) return false;
    if (message.wParam == VK_TAB) {
        if ((wants & DLGC_WANTTAB) != 0) return false;
        SendMessageW(dialog, WM_NEXTDLGCTL, GetKeyState(VK_SHIFT) < 0 ? 1 : 0, 0);
        return true;
    }
    const WPARAM command = commandOf(message.wParam);
    if (command == 0) return false;
    SendMessageW(dialog, WM_COMMAND, command,
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, static_cast<int>(command))));
    return true;
}

}  // namespace

LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_NEXTDLGCTL) return DefWindowProcW(dialog, message, wParam, lParam);
    HWND next = lParam != 0 ? reinterpret_cast<HWND>(wParam)
                            : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0 ? TRUE : FALSE);
    if (next != nullptr) SetFocus(next);
    return 0;
}

// Costs the dialog's children.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> stops;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if (isTabStop(child)) stops.push_back(child);
    }
    if (stops.empty()) return nullptr;
    const std::size_t count = stops.size();
    std::size_t at = 0;
    while (at < count && stops[at] != control) ++at;
    if (at == count) return previous ? stops.back() : stops.front();
    return stops[previous ? (at + count - 1) % count : (at + 1) % count];
}

BOOL IsDialogMessageW(HWND dialog, MSG* message) {
    if (message == nullptr || dialog == nullptr || !isWithin(message->hwnd, dialog)) return FALSE;
    if (message->message == WM_KEYDOWN && keptByDialog(dialog, *message)) return TRUE;
    TranslateMessage(message);
    DispatchMessageW(message);
    return TRUE;
}
