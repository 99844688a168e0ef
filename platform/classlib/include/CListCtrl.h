#pragma once

#include "CPoint.h"
#include "CRect.h"
#include "CSize.h"
#include "CString.h"
#include "CWnd.h"
#include "ListViewApi.h"

// The class library's list control: a CWnd over a list-view control, whose
// members send it the list-view messages.
class CListCtrl : public CWnd {
  public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int GetItemCount() const;
    int GetTopIndex() const;
    int GetCountPerPage() const;
    BOOL EnsureVisible(int item, BOOL partialOk);
    // Scrolls by size.cx pixels across and size.cy pixels down.
    BOOL Scroll(CSize size);
    BOOL GetItemRect(int item, LPRECT rect, UINT code) const;
    // The row under the point, or -1; flags receives the hit-test flags.
    int HitTest(CPoint point, UINT* flags = nullptr) const;

    // Inserts a row with the text in column 0; its index, or -1.
    int InsertItem(int item, LPCWSTR text);
    int InsertItem(const LVITEMW* item);
    BOOL DeleteItem(int item);
    BOOL DeleteAllItems();
    BOOL SetItemText(int item, int subItem, LPCWSTR text);
    // The cell's text; empty for a cell that does not exist.
    CString GetItemText(int item, int subItem) const;
    UINT GetItemState(int item, UINT mask) const;
    BOOL SetItemState(int item, UINT state, UINT mask);
    int GetNextItem(int item, int flags) const;

    int InsertColumn(int column, LPCWSTR heading, int format = LVCFMT_LEFT, int width = -1);
    BOOL GetColumn(int column, LVCOLUMNW* info) const;
    int GetColumnWidth(int column) const;
    BOOL SetColumnWidth(int column, int width);

  private:
    LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
};
