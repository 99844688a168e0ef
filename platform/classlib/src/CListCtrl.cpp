#include "CListCtrl.h"

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // The system registers the control's class when its library is first
    // asked for it.
    static const BOOL registered = [] {
        const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
        return InitCommonControlsEx(&controls);
    }();
    if (!registered) return FALSE;
    return CreateEx(0, WC_LISTVIEWW, nullptr, style, rect, parent, id);
}

LRESULT CListCtrl::send(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

int CListCtrl::GetItemCount() const {
    return static_cast<int>(send(LVM_GETITEMCOUNT));
}

int CListCtrl::GetTopIndex() const {
    return static_cast<int>(send(LVM_GETTOPINDEX));
}

int CListCtrl::GetCountPerPage() const {
    return static_cast<int>(send(LVM_GETCOUNTPERPAGE));
}

BOOL CListCtrl::EnsureVisible(int item, BOOL partialOk) {
    return static_cast<BOOL>(send(LVM_ENSUREVISIBLE, static_cast<WPARAM>(item), partialOk));
}

BOOL CListCtrl::Scroll(CSize size) {
    return static_cast<BOOL>(send(LVM_SCROLL, static_cast<WPARAM>(size.cx), size.cy));
}

BOOL CListCtrl::GetItemRect(int item, LPRECT rect, UINT code) const {
    if (rect == nullptr) return FALSE;
    // The message reads the wanted part of the item from left before it fills the rectangle, so
    // left is input as well as output.
    rect->left = static_cast<LONG>(code);
    return static_cast<BOOL>(
        send(LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(rect)));
}

int CListCtrl::HitTest(CPoint point, UINT* flags) const {
    LVHITTESTINFO info{};
    info.pt = point;
    info.iItem = -1;
    const int item = static_cast<int>(send(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
    if (flags != nullptr) *flags = info.flags;
    return item;
}

int CListCtrl::InsertItem(int item, LPCWSTR text) {
    LVITEMW row{};
    row.mask = LVIF_TEXT;
    row.iItem = item;
    // The structure also serves for reading, so its text pointer is not const; on insertion the
    // control only reads the text.
    row.pszText = const_cast<LPWSTR>(text);
    return InsertItem(&row);
}

int CListCtrl::InsertItem(const LVITEMW* item) {
    return static_cast<int>(send(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(item)));
}

BOOL CListCtrl::DeleteItem(int item) {
    return static_cast<BOOL>(send(LVM_DELETEITEM, static_cast<WPARAM>(item)));
}

BOOL CListCtrl::DeleteAllItems() {
    return static_cast<BOOL>(send(LVM_DELETEALLITEMS));
}

BOOL CListCtrl::SetItemText(int item, int subItem, LPCWSTR text) {
    LVITEMW cell{};
    // The row travels in wParam and the message uses only the subitem and text from the structure,
    // so mask and iItem can stay zero.
    cell.iSubItem = subItem;
    cell.pszText = const_cast<LPWSTR>(text);
    return static_cast<BOOL>(
        send(LVM_SETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&cell)));
}

CString CListCtrl::GetItemText(int item, int subItem) const {
    // Grows the buffer until the text fits with room to spare.
    CString text;
    // The control cuts a long text without an error and returns the count copied, without the
    // terminator. A count of capacity - 1 may therefore mean a cut text: 255 characters fill the
    // first buffer of 256 and are read again with 512.
    for (int capacity = 256;; capacity *= 2) {
        LVITEMW cell{};
        cell.iSubItem = subItem;
        cell.cchTextMax = capacity;
        cell.pszText = text.GetBuffer(capacity);
        const int copied = static_cast<int>(
            send(LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&cell)));
        text.ReleaseBuffer(copied);
        if (copied < capacity - 1) return text;
    }
}

UINT CListCtrl::GetItemState(int item, UINT mask) const {
    return static_cast<UINT>(send(LVM_GETITEMSTATE, static_cast<WPARAM>(item), mask));
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
    LVITEMW row{};
    // Only the bits set in mask change; the others keep their value whatever state holds. An item
    // of -1 applies the change to all items.
    row.state = state;
    row.stateMask = mask;
    return static_cast<BOOL>(
        send(LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&row)));
}

// The search starts after item and leaves it out, so -1 starts at the first row.
int CListCtrl::GetNextItem(int item, int flags) const {
    return static_cast<int>(send(LVM_GETNEXTITEM, static_cast<WPARAM>(item), flags));
}

int CListCtrl::InsertColumn(int column, LPCWSTR heading, int format, int width) {
    LVCOLUMNW info{};
    // A negative width leaves LVCF_WIDTH out, so the control ignores cx and uses its own default.
    info.mask = LVCF_FMT | LVCF_TEXT | (width >= 0 ? LVCF_WIDTH : 0);
    info.fmt = format;
    info.cx = width;
    info.pszText = const_cast<LPWSTR>(heading);
    return static_cast<int>(
        send(LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info)));
}

BOOL CListCtrl::GetColumn(int column, LVCOLUMNW* info) const {
    return static_cast<BOOL>(
        send(LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(info)));
}

int CListCtrl::GetColumnWidth(int column) const {
    return static_cast<int>(send(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column)));
}

BOOL CListCtrl::SetColumnWidth(int column, int width) {
    return static_cast<BOOL>(
        send(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(width, 0)));
}
