#pragma once

#include "CEdit.h"
#include "CListCtrl.h"
#include "CPoint.h"
#include "CScrollBar.h"
#include "CString.h"
#include "CadutilExport.h"

// A list control whose cells are edited in place in report view. With the
// style LVS_EDITLABELS a click on a cell opens an edit box exactly over it;
// the keyboard moves the box from cell to cell (Tab, Shift+Tab, Enter, the
// arrows, Page Up and Down, Ctrl+Home and Ctrl+End), and moving past the last
// row adds a row. When a box closes its text is written back into its cell,
// unless the user pressed Escape.
//
// The box tells the list's parent with an LVN_ENDLABELEDITW notification; the
// parent must hand it back to the list (the class library's windows do), which
// then writes the text. With a parent that does not, the text reaches the
// parent only.
//
// The list's parent may react to the notification as it likes (close the
// dialog, destroy the list, move the focus, open another box, delete rows):
// the list and its box touch nothing that the reaction may have freed.
//
// Everything runs on the thread that owns the window, inside its message loop.
class CADUTIL_API gxListCtrl : public CListCtrl {
  public:
    explicit gxListCtrl(CString text = L"Some Text");
    ~gxListCtrl() override;

    // Opens an edit box over cell (nItem, nCol), first adding a row when row
    // nItem does not exist (through InsertItemEx(nItem), which for an nItem
    // other than the number of rows adds a row elsewhere and still opens
    // nothing). The box takes the focus, so a box open before closes and
    // writes its text back. Null, opening nothing, when the row still cannot
    // be shown, nCol is not a column, or the column is narrower than 5
    // pixels. The box deletes itself when it closes: the pointer is valid
    // only while the box's window exists.
    CEdit* EditSubItem(int nItem, int nCol);
    // The row under the point (client coordinates), or -1; *col (when col is
    // not null) receives the column under it. In report view only cells of
    // the visible rows count, columns in index order, and a point on the line
    // between two columns belongs to the left one; in the other views this is
    // the control's own hit test, column 0. Costs the visible rows times the
    // columns.
    int HitTestEx(CPoint& point, int* col);
    // Inserts a row with m_newItemText at nItem + 1 (appended when that lies
    // past the end) and writes a number into column 1 of row nItem: "1000" for
    // row 0, else the hexadecimal number in column 1 of row nItem - 1 plus
    // one, with 32-bit wrap-around. Then sizes column 2 to fill the list. The
    // new row's index, or -1 when the control refuses it (the number is still
    // written).
    int InsertItemEx(int nItem);
    // Moves the control to its parent's origin with the size, repaints it and
    // sizes column 2 to fill it.
    void Resize(int cx, int cy);

    // Column-0 text of the rows InsertItemEx adds.
    CString m_newItemText;

  protected:
    // Writes the text of an end-of-edit notification into its cell; a null
    // text (the user pressed Escape) writes nothing. *pResult is 0.
    void OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    // Scrolling takes the focus first, which closes an open box.
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    // The control's own click handling, then a box over the cell clicked,
    // unless that handling closed a box whose parent moved the focus on.
    void OnLButtonDown(UINT nFlags, CPoint point);
    // Rows inserted and deleted: the control's own handling, then an open
    // box's row moves along, or the box learns that its row is gone.
    LRESULT OnInsertItem(WPARAM wParam, LPARAM lParam);
    LRESULT OnDeleteItem(WPARAM wParam, LPARAM lParam);
    LRESULT OnDeleteAllItems(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};
