#include "../DialogWindow.h"

namespace {

// A dialog template without menu, class, title or controls. Its measures are
// in dialog units, which depend on the font: the window is sized in pixels
// once it exists.
struct alignas(DWORD) EmptyTemplate {
    DLGTEMPLATE dialog;
    WORD menu;
    WORD windowClass;
    WORD title;
};

INT_PTR CALLBACK dialogProc(HWND /*dialog*/, UINT message, WPARAM /*wParam*/, LPARAM /*lParam*/) {
    // TRUE to WM_INITDIALOG lets the dialog manager choose the focus.
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

}  // namespace

HWND createDialogWindow(const RECT& rect, HWND parent, DWORD style) {
    EmptyTemplate layout{};
    layout.dialog.style = style;
    HWND dialog = CreateDialogIndirectParamW(nullptr, &layout.dialog, parent, &dialogProc, 0);
    if (dialog != nullptr) {
        MoveWindow(dialog, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   TRUE);
    }
    return dialog;
}
