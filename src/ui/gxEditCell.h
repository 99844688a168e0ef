#pragma once

#include "CEdit.h"
#include "CString.h"

class gxListCtrl;

// The edit box that gxListCtrl opens over one cell. It lives from EditSubItem
// until it loses the focus: then it sends the end-of-edit notification to the
// list's parent and destroys its window, and on the window's last message
// deletes itself. Keys that move it (Tab, Enter, Escape, the arrows, Page Up
// and Down, Ctrl with Home or End) act through the list's EditSubItem: after
// that call the box may be gone, so nothing of it is touched afterwards. The
// same holds after every other call out (the notification, a focus change):
// the parent's reaction may destroy the box, its list or the dialog.
//
// The box keeps to its row while rows are inserted or deleted; a box whose
// row was deleted ends as Escape ends it (no cell is written), at the first
// key that would move it or when it loses the focus.
class gxEditCell : public CEdit {
  public:
    static constexpr UINT controlId = 1001;

    gxEditCell(gxListCtrl* list, int item, int subItem, CString initText);
    ~gxEditCell() override;

    // Constructs a box for the cell and creates its window with the style
    // over the rectangle. Null when the window cannot be created; the box is
    // then gone.
    static gxEditCell* Open(gxListCtrl* list, int item, int subItem, DWORD style, const RECT& rect);

    // Keys that move the box, and any key while Ctrl is held, are translated
    // and dispatched at once, ahead of the dialog's keyboard handling.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The list's rows changed: a row was inserted at row, or deleted at row
    // (-1: every row). Moves the row of each box of the list along.
    static void RowInserted(HWND list, int row);
    static void RowDeleted(HWND list, int row);

  protected:
    void OnKillFocus(CWnd* pNewWnd);
    void OnNcDestroy();
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    int OnCreate(CREATESTRUCTW* lpCreateStruct);
    UINT OnGetDlgCode();
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);

    DECLARE_MESSAGE_MAP()

  private:
    // Sends the end-of-edit record to the list's parent.
    void SendEndLabelEdit();
    // Tab and Shift+Tab: the next or previous of columns 0 to 2.
    void MoveByTab();
    // Opens the box on another cell; a box whose row was deleted ends as
    // Escape ends it instead.
    void MoveTo(int row, int column);
    // Closes the box without writing its text: the focus goes to the list.
    void EndAsEscape();
    // Widens the box to its text after a character was typed.
    void FitText();

    gxListCtrl* m_pListCtrl;
    int m_iItem;
    int m_iSubItem;
    CString m_strInitText;
    BOOL m_bEscape;
    bool m_bRowDeleted;
};
