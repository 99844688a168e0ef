#include "CDialog.h"

#include "DialogWindow.h"

BOOL CDialog::Create(const RECT& rect, CWnd* parent) {
    const struct {
        RECT rect;
        HWND parent;
    } arguments{rect, parent != nullptr ? parent->m_hWnd : nullptr};
    return CreateAttached(
        [](const void* context) {
            const auto& a = *static_cast<const decltype(arguments)*>(context);
            const DWORD style = a.parent != nullptr ? WS_CHILD | WS_VISIBLE : WS_POPUP | WS_VISIBLE;
            return createDialogWindow(a.rect, a.parent, style);
        },
        &arguments);
}

BOOL CDialog::PreTranslateMessage(MSG* message) {
    const bool key = message->message >= WM_KEYDOWN && message->message <= WM_CHAR;
    return key && IsDialogMessageW(m_hWnd, message) ? TRUE : FALSE;
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM /*lParam*/) {
    // Controls notify their parent through WM_COMMAND too, with their own
    // identifier, which may be IDOK's or IDCANCEL's: only a command's code
    // (that of a click, which the dialog's keyboard sends) ends the dialog.
    if (HIWORD(wParam) != BN_CLICKED) return FALSE;
    switch (LOWORD(wParam)) {
        case IDOK:
            OnOK();
            return TRUE;
        case IDCANCEL:
            OnCancel();
            return TRUE;
        default:
            return FALSE;
    }
}

void CDialog::OnOK() {
    DestroyWindow();
}

void CDialog::OnCancel() {
    DestroyWindow();
}
