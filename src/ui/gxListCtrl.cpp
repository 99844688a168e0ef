#include "gxListCtrl.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cwchar>
#include <cwctype>

#include "CRect.h"
#include "CSize.h"
#include "gxEditCell.h"

namespace {

constexpr int narrowestEditable = 5;
// With these two, a column 80 pixels wide that starts at x = 100 gets a box from 104 to 181,
// before the cut at the client edge.
constexpr int boxInsetLeft = 4;
constexpr int boxShortfall = 3;
constexpr int filledColumn = 2;
constexpr std::uint32_t firstRowNumber = 0x1000;

// The number of columns, from the list's header (its child with identifier 0).
int columnCount(HWND list) {
    return static_cast<int>(::SendMessageW(::GetDlgItem(list, 0), HDM_GETITEMCOUNT, 0, 0));
}

bool isSign(wchar_t c) {
    return c == L'+' || c == L'-';
}

// The text as wcstoul reads it with base 16 where unsigned long has 32 bits:
// leading white space, an optional sign and 0x prefix, digits up to the first
// other character; no digits give 0, a magnitude beyond 32 bits 0xFFFFFFFF,
// and a minus sign negates with wrap-around.
std::uint32_t hexNumber(const wchar_t* text) {
    while (std::iswspace(*text)) ++text;
    const bool negative = *text == L'-';
    if (isSign(*text)) ++text;
    // wcstoull would itself skip white space and take a sign here, so "- 5" and "--5" have to be
    // stopped by hand to give 0.
    if (std::iswspace(*text) || isSign(*text)) return 0;
    wchar_t* end = nullptr;
    // wcstoull leaves errno alone on success, so an old ERANGE would pass for an overflow.
    errno = 0;
    const unsigned long long magnitude = std::wcstoull(text, &end, 16);
    if (end == text) return 0;
    if (errno == ERANGE || magnitude > 0xFFFFFFFFull) return 0xFFFFFFFFu;
    const auto value = static_cast<std::uint32_t>(magnitude);
    // "-1" gives 0xFFFFFFFF. The sign is applied here, in 32 bits, because wcstoull would negate
    // in its own wider type and the range test would then misfire.
    return negative ? 0u - value : value;
}

// Steps a row index without overflow; the result lies past the end or before
// the start just the same.
int nextRow(int row) {
    return row < INT_MAX ? row + 1 : INT_MAX;
}

int previousRow(int row) {
    return row > INT_MIN ? row - 1 : INT_MIN;
}

// How far to scroll right (negative: left) a column whose left edge lies
// outside the client area: so that all of it shows when it fits, else so that
// its left edge comes to the client area's left edge.
int scrollIntoView(int left, int width, int clientWidth) {
    if (left >= 0 && width <= clientWidth) return left + width - clientWidth;
    return left;
}

// Takes the focus for the list, which closes an open box; false when the
// parent's reaction to the box's notification destroyed the list.
bool focusSurvived(CWnd& list) {
    const HWND window = list.m_hWnd;
    if (CWnd::GetFocus() != &list) list.SetFocus();
    return ::IsWindow(window) != FALSE;
}

DWORD editAlignment(int columnFormat) {
    switch (columnFormat & LVCFMT_JUSTIFYMASK) {
        case LVCFMT_LEFT:
            return ES_LEFT;
        case LVCFMT_RIGHT:
            return ES_RIGHT;
        default:
            return ES_CENTER;
    }
}

}  // namespace

BEGIN_MESSAGE_MAP(gxListCtrl, CListCtrl)
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_NOTIFY_REFLECT(LVN_ENDLABELEDITW, OnEndLabelEdit)
ON_WM_LBUTTONDOWN()
ON_MESSAGE(LVM_INSERTITEMW, OnInsertItem)
ON_MESSAGE(LVM_DELETEITEM, OnDeleteItem)
ON_MESSAGE(LVM_DELETEALLITEMS, OnDeleteAllItems)
END_MESSAGE_MAP()

gxListCtrl::gxListCtrl(CString text) : m_newItemText(text) {}

gxListCtrl::~gxListCtrl() = default;

int gxListCtrl::HitTestEx(CPoint& point, int* col) {
    const int hit = HitTest(point, nullptr);
    if (col != nullptr) *col = 0;
    if ((GetStyle() & LVS_TYPEMASK) != LVS_REPORT) return hit;

    const int top = GetTopIndex();
    int last = top + GetCountPerPage();
    // The loop includes last, which takes in a row cut off at the bottom. When last equals the
    // item count that row does not exist: GetItemRect fails, and the emptied rectangle contains no
    // point.
    if (last > GetItemCount()) last = GetItemCount();
    const int columns = columnCount(m_hWnd);
    for (int row = top; row <= last; ++row) {
        CRect rect;
        if (!GetItemRect(row, &rect, LVIR_BOUNDS)) rect.SetRectEmpty();
        if (!rect.PtInRect(point)) continue;
        int left = rect.left;
        for (int column = 0; column < columns; ++column) {
            const int width = GetColumnWidth(column);
            if (point.x >= left && point.x <= left + width) {
                if (col != nullptr) *col = column;
                return row;
            }
            left += width;
        }
    }
    return -1;
}

CEdit* gxListCtrl::EditSubItem(int nItem, int nCol) {
    if (!EnsureVisible(nItem, TRUE)) {
        InsertItemEx(nItem);
        if (!EnsureVisible(nItem, TRUE)) return nullptr;
    }
    if (nCol >= columnCount(m_hWnd) || GetColumnWidth(nCol) < narrowestEditable) return nullptr;

    int offset = 0;
    for (int column = 0; column < nCol; ++column) offset += GetColumnWidth(column);
    CRect rect;
    GetItemRect(nItem, &rect, LVIR_BOUNDS);
    CRect client;
    GetClientRect(&client);

    const int edge = rect.left + offset;
    if (edge < 0 || edge >= client.right) {
        Scroll(CSize(scrollIntoView(edge, GetColumnWidth(nCol), client.right), 0));
        CRect scrolled;
        GetItemRect(nItem, &scrolled, LVIR_BOUNDS);
        rect.left = scrolled.left;
    }

    LVCOLUMNW format{};
    format.mask = LVCF_FMT;
    GetColumn(nCol, &format);

    rect.left += offset + boxInsetLeft;
    rect.right = rect.left + GetColumnWidth(nCol) - boxShortfall;
    if (rect.right > client.right) rect.right = client.right;

    const DWORD style =
        WS_BORDER | WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | editAlignment(format.fmt);
    return gxEditCell::Open(this, nItem, nCol, style, rect);
}

int gxListCtrl::InsertItemEx(int nItem) {
    const int inserted = InsertItem(nextRow(nItem), m_newItemText);

    CString number;
    if (nItem == 0) {
        number.Format(L"%x", firstRowNumber);
    } else {
        // For a new row 3 under a row 2 that holds "1fff", this writes "2000". Text without
        // hexadecimal digits counts as 0, so the next row gets "1".
        const std::uint32_t previous = hexNumber(GetItemText(previousRow(nItem), 1));
        number.Format(L"%x", static_cast<unsigned>(previous + 1u));
    }
    SetItemText(nItem, 1, number);
    SetColumnWidth(filledColumn, LVSCW_AUTOSIZE_USEHEADER);
    return inserted;
}

void gxListCtrl::Resize(int cx, int cy) {
    MoveWindow(0, 0, cx, cy, TRUE);
    InvalidateRect(CRect(0, 0, cx, cy), TRUE);
    // Comes after the move because the width that fills the list depends on the new client area.
    SetColumnWidth(filledColumn, LVSCW_AUTOSIZE_USEHEADER);
}

void gxListCtrl::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult) {
    const auto* info = reinterpret_cast<const NMLVDISPINFOW*>(pNMHDR);
    if (info->item.pszText != nullptr) {
        SetItemText(info->item.iItem, info->item.iSubItem, info->item.pszText);
    }
    *pResult = 0;
}

void gxListCtrl::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    if (focusSurvived(*this)) CListCtrl::OnHScroll(nSBCode, nPos, pScrollBar);
}

void gxListCtrl::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    if (focusSurvived(*this)) CListCtrl::OnVScroll(nSBCode, nPos, pScrollBar);
}

void gxListCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
    // The control's handling takes the focus, which closes an open box: the
    // parent's reaction may destroy the list or send the focus elsewhere.
    const HWND self = m_hWnd;
    CListCtrl::OnLButtonDown(nFlags, point);
    if (::GetFocus() != self) return;
    int column = 0;
    const int row = HitTestEx(point, &column);
    if (row != -1 && (GetStyle() & LVS_EDITLABELS) != 0) EditSubItem(row, column);
}

LRESULT gxListCtrl::OnInsertItem(WPARAM /*wParam*/, LPARAM /*lParam*/) {
    const LRESULT row = Default();
    if (row >= 0) gxEditCell::RowInserted(m_hWnd, static_cast<int>(row));
    return row;
}

LRESULT gxListCtrl::OnDeleteItem(WPARAM wParam, LPARAM /*lParam*/) {
    const LRESULT deleted = Default();
    if (deleted != FALSE) gxEditCell::RowDeleted(m_hWnd, static_cast<int>(wParam));
    return deleted;
}

LRESULT gxListCtrl::OnDeleteAllItems(WPARAM /*wParam*/, LPARAM /*lParam*/) {
    const LRESULT deleted = Default();
    if (deleted != FALSE) gxEditCell::RowDeleted(m_hWnd, -1);
    return deleted;
}
