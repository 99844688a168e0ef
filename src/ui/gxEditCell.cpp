#include "gxEditCell.h"

#include <algorithm>

#include "CRect.h"
#include "CWindowDC.h"
#include "gxListCtrl.h"

namespace {

// Added to the measured text width: text 60 wide asks for a box 65 wide.
constexpr int widenMargin = 5;
constexpr int lastTabColumn = 2;

// The boxes being created by Open, innermost first, each told when it is
// deleted meanwhile: a window destroyed during its creation deletes its box,
// and a box's creation may open another (through the parent's reaction to the
// notification of the box that loses the focus) that destroys the first.
struct CreationWatch {
    const gxEditCell* box;
    bool deleted;
    CreationWatch* outer;
};
// Points to the watch of the innermost Open running on this thread, and is null outside Open.
thread_local CreationWatch* creationWatch = nullptr;

bool held(int key) {
    // The high bit of the state means the key is down, which makes the value negative.
    return GetKeyState(key) < 0;
}

// Runs the action on each box of the list.
template <typename Action>
void forEachBox(HWND list, Action action) {
    for (HWND child = GetWindow(list, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if (auto* box = dynamic_cast<gxEditCell*>(CWnd::FromHandlePermanent(child))) action(*box);
    }
}

bool movesBox(WPARAM key) {
    switch (key) {
        case VK_RETURN:
        case VK_DELETE:
        case VK_ESCAPE:
        case VK_TAB:
        case VK_UP:
        case VK_DOWN:
            return true;
        default:
            return false;
    }
}

}  // namespace

BEGIN_MESSAGE_MAP(gxEditCell, CEdit)
ON_WM_KILLFOCUS()
ON_WM_NCDESTROY()
ON_WM_CHAR()
ON_WM_CREATE()
ON_WM_GETDLGCODE()
ON_WM_KEYUP()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

gxEditCell::gxEditCell(gxListCtrl* list, int item, int subItem, CString initText)
    : m_pListCtrl(list),
      m_iItem(item),
      m_iSubItem(subItem),
      m_strInitText(initText),
      m_bEscape(FALSE),
      m_bRowDeleted(false) {}

gxEditCell::~gxEditCell() {
    for (CreationWatch* watch = creationWatch; watch != nullptr; watch = watch->outer) {
        if (watch->box == this) watch->deleted = true;
    }
}

gxEditCell* gxEditCell::Open(gxListCtrl* list, int item, int subItem, DWORD style,
                             const RECT& rect) {
    auto* box = new gxEditCell(list, item, subItem, list->GetItemText(item, subItem));
    CreationWatch watch{box, false, creationWatch};
    creationWatch = &watch;
    const BOOL created = box->Create(style, rect, list, controlId);
    creationWatch = watch.outer;
    if (created) return box;
    if (!watch.deleted) delete box;  // it never had a window to delete it
    return nullptr;
}

BOOL gxEditCell::PreTranslateMessage(MSG* pMsg) {
    // These keys, and any key pressed with Ctrl held, go straight to the box before a parent
    // window can take them, as a dialog does with Tab, Return and Escape. TranslateMessage is
    // still needed: it produces the WM_CHAR that OnChar acts on.
    if (pMsg->message == WM_KEYDOWN && (movesBox(pMsg->wParam) || held(VK_CONTROL))) {
        ::TranslateMessage(pMsg);
        ::DispatchMessageW(pMsg);
        return TRUE;
    }
    return CEdit::PreTranslateMessage(pMsg);
}

int gxEditCell::OnCreate(CREATESTRUCTW* lpCreateStruct) {
    if (CEdit::OnCreate(lpCreateStruct) == -1) return -1;
    SendMessage(WM_SETFONT, static_cast<WPARAM>(m_pListCtrl->SendMessage(WM_GETFONT)), TRUE);
    SetWindowText(m_strInitText);
    // Taking the focus closes the box open before, and the parent's reaction
    // to its notification may destroy this one: then its creation fails.
    const HWND self = m_hWnd;
    SetFocus();
    if (!::IsWindow(self)) return -1;
    SetSel(0, -1);
    return 0;
}

void gxEditCell::OnKillFocus(CWnd* pNewWnd) {
    CEdit::OnKillFocus(pNewWnd);
    const HWND self = m_hWnd;
    SendEndLabelEdit();
    if (::IsWindow(self)) ::DestroyWindow(self);  // unless the parent's reaction did
}

void gxEditCell::OnNcDestroy() {
    CEdit::OnNcDestroy();
    // This is the last message a window receives, and the base handler, which still uses the
    // object, has to run first.
    delete this;
}

UINT gxEditCell::OnGetDlgCode() {
    // Without these flags a dialog would use the arrows and Tab to move between its controls.
    return CEdit::OnGetDlgCode() | DLGC_WANTARROWS | DLGC_WANTTAB;
}

void gxEditCell::SendEndLabelEdit() {
    CString text;
    GetWindowText(text);
    HWND list = m_pListCtrl->GetSafeHwnd();

    NMLVDISPINFOW record{};
    record.hdr.hwndFrom = list;
    record.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    record.hdr.code = LVN_ENDLABELEDITW;
    record.item.mask = LVIF_TEXT;
    record.item.iItem = m_iItem;
    record.item.iSubItem = m_iSubItem;
    const bool written = !m_bEscape && !m_bRowDeleted;
    record.item.pszText = written ? const_cast<LPWSTR>(text.GetString()) : nullptr;
    record.item.cchTextMax = text.GetLength();
    ::SendMessageW(::GetParent(list), WM_NOTIFY, static_cast<WPARAM>(::GetDlgCtrlID(list)),
                   reinterpret_cast<LPARAM>(&record));
}

void gxEditCell::MoveByTab() {
    if (!held(VK_SHIFT)) {
        if (m_iSubItem < lastTabColumn) {
            MoveTo(m_iItem, m_iSubItem + 1);
        } else {
            MoveTo(m_iItem + 1, 0);
        }
    } else if (m_iSubItem > 0) {
        MoveTo(m_iItem, m_iSubItem - 1);
    } else if (m_iItem > 0) {
        MoveTo(m_iItem - 1, lastTabColumn);
    }
}

void gxEditCell::MoveTo(int row, int column) {
    if (m_bRowDeleted) {
        EndAsEscape();
    } else {
        m_pListCtrl->EditSubItem(row, column);
    }
}

void gxEditCell::EndAsEscape() {
    m_bEscape = TRUE;
    m_pListCtrl->SetFocus();
}

void gxEditCell::RowInserted(HWND list, int row) {
    forEachBox(list, [row](gxEditCell& box) {
        if (row <= box.m_iItem) ++box.m_iItem;
    });
}

void gxEditCell::RowDeleted(HWND list, int row) {
    forEachBox(list, [row](gxEditCell& box) {
        if (row == -1 || row == box.m_iItem) {
            box.m_bRowDeleted = true;
        } else if (row < box.m_iItem) {
            --box.m_iItem;
        }
    });
}

void gxEditCell::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
    switch (nChar) {
        case VK_TAB:
            MoveByTab();
            return;
        case VK_RETURN: {
            if (m_bRowDeleted) {
                EndAsEscape();
                return;
            }
            const HWND self = m_hWnd;
            SendEndLabelEdit();
            if (::IsWindow(self)) MoveTo(m_iItem + 1, 0);  // unless the parent's reaction ended it
            return;
        }
        case VK_ESCAPE:
            EndAsEscape();
            return;
        default:
            CEdit::OnChar(nChar, nRepCnt, nFlags);
            FitText();
            return;
    }
}

void gxEditCell::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    switch (nChar) {
        case VK_END:
            if (!held(VK_CONTROL)) break;
            MoveTo(m_pListCtrl->GetItemCount() - 1, m_iSubItem);
            return;
        case VK_HOME:
            if (!held(VK_CONTROL)) break;
            MoveTo(0, m_iSubItem);
            return;
        case VK_UP:
            if (m_iItem > 0) MoveTo(m_iItem - 1, m_iSubItem);
            return;
        case VK_DOWN:
            MoveTo(m_iItem + 1, m_iSubItem);
            return;
        default:
            break;
    }
    CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void gxEditCell::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
    const int page = m_pListCtrl->GetCountPerPage();
    switch (nChar) {
        case VK_PRIOR: {
            const int row = m_iItem - page;
            MoveTo(row > 0 ? row : 0, m_iSubItem);
            return;
        }
        case VK_NEXT: {
            const int count = m_pListCtrl->GetItemCount();
            const int row = m_iItem + page;
            MoveTo(row < count ? row : count - 1, m_iSubItem);
            return;
        }
        default:
            CEdit::OnKeyUp(nChar, nRepCnt, nFlags);
            return;
    }
}

// The box's window rectangle keeps its left, top and height; only its right
// edge moves, up to the list's client edge.
void gxEditCell::FitText() {
    CString text;
    GetWindowText(text);
    CSize extent;
    {
        CWindowDC dc(this);
        HGDIOBJ font = reinterpret_cast<HGDIOBJ>(m_pListCtrl->SendMessage(WM_GETFONT));
        // A new DC does not carry the window's font, so the list's font, which OnCreate also gave
        // the box, is selected for measuring. A null font means the system font, and nothing needs
        // selecting.
        HGDIOBJ old = font != nullptr ? dc.SelectObject(font) : nullptr;
        extent = dc.GetTextExtent(text);
        if (old != nullptr) dc.SelectObject(old);
    }
    const int wanted = extent.cx + widenMargin;

    CRect rect;
    GetWindowRect(&rect);
    // The box is a child of the list, so MoveWindow expects the list's client coordinates.
    m_pListCtrl->ScreenToClient(&rect);
    CRect listClient;
    m_pListCtrl->GetClientRect(&listClient);
    // The box only grows; deleting text leaves its width alone.
    if (wanted <= rect.Width()) return;
    // With the box at 150 .. 190, a client edge of 200 and a wanted width of 85, the right edge
    // would be 235 and is cut to 200.
    const int right =
        std::min(static_cast<int>(rect.left) + wanted, static_cast<int>(listClient.right));
    if (right <= rect.right) return;
    rect.right = right;
    MoveWindow(&rect);
}
