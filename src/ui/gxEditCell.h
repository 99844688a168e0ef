#pragma once

#include "CEdit.h"
#include "CString.h"

class gxListCtrl;

// The edit box that gxListCtrl opens over one cell. It lives from EditSubItem
// until it loses the focus: then it sends the end-of-edit notification to the
// list's parent and destroys its window, and on the window's last message
// deletes itself. Keys that move it (Tab, Enter, Escape, the arrows, Page Up
// and Down, Ctrl with Home or End) act through the list's EditSubItem: after
// that call the box may be gone, so nothing of it is touched afterwards.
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
    // Widens the box to its text after a character was typed.
    void FitText();

    gxListCtrl* m_pListCtrl;
    int m_iItem;
    int m_iSubItem;
    CString m_strInitText;
    BOOL m_bEscape;
};
