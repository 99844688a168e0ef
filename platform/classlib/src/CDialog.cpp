#include "CDialog.h"

BOOL CDialog::Create(const RECT& rect, CWnd* parent) {
    const DWORD style = parent != nullptr ? WS_CHILD | WS_VISIBLE : WS_VISIBLE;
    return CreateEx(0, WC_DIALOGW, L"", style, rect, parent, 0);
}

BOOL CDialog::PreTranslateMessage(MSG* message) {
    const bool key = message->message >= WM_KEYDOWN && message->message <= WM_CHAR;
    return key && IsDialogMessageW(m_hWnd, message) ? TRUE : FALSE;
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM /*lParam*/) {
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
