#pragma once

#include "WindowMessages.h"
#include "WindowTypes.h"

// The list-view control (class "SysListView32") and its header ("SysHeader32").
//
// Layout, in the list's client coordinates, with the list's font (the stock
// font until WM_SETFONT) of height h:
// - report view: the header, h + 8 pixels high, is a child window with
//   identifier 0 across the top; rows are h + 4 pixels high and follow it;
//   a row's bounding rectangle spans all columns, starting at minus the
//   horizontal scroll position. Rows per page count the rows that fit wholly
//   below the header.
// - icon view: cells of 64 by 64 pixels, row by row; small-icon view: cells
//   of 128 pixels by the row height, row by row; list view: the same cells,
//   column by column. There the view does not scroll.
// LVSCW_AUTOSIZE fits a column to its widest cell, LVSCW_AUTOSIZE_USEHEADER
// to its heading too (with a margin of 12 pixels), but makes the last column
// take what the others leave of the client area, and is refused when they
// leave nothing. Scroll bars take no room. The control takes at most a fixed
// number of rows (see ListViewLimits.h); an insertion beyond it is refused.
//
// In report view a row's item is its cell in the first column: LVM_HITTEST
// finds a row there only, and LVIR_LABEL is that cell less a margin of 2
// pixels on its left (every other part LVM_GETITEMRECT is asked for is the
// whole row). A click (WM_LBUTTONDOWN) on an item clears the other rows'
// selection, selects the row and moves the focus state to it, then takes the
// keyboard focus; a click elsewhere takes the keyboard focus, then clears
// every selection and leaves the focus state where it was. Each row's change
// is told to the parent as LVN_ITEMCHANGING before it and LVN_ITEMCHANGED
// after it; the row losing the focus state changes while the row gaining it
// does, between its two notifications. The button's release (WM_LBUTTONUP)
// after a press on the control tells the parent NM_CLICK, with the row and
// column under the point (-1 for none); a double-click (WM_LBUTTONDBLCLK,
// the second press of two) changes nothing and tells NM_DBLCLK the same way.
// Notifications are WM_NOTIFY with the control's identifier; the parent may
// destroy the control in its answer to any of them, and then the click goes
// no further.

inline constexpr const wchar_t* WC_LISTVIEWW = L"SysListView32";

// Makes sure the control classes of the set are registered. Here they are
// registered from the start, so this only answers TRUE.
struct INITCOMMONCONTROLSEX {
    DWORD dwSize;
    DWORD dwICC;
};
constexpr DWORD ICC_LISTVIEW_CLASSES = 0x0001;
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* controls);
inline constexpr const wchar_t* WC_HEADERW = L"SysHeader32";

constexpr DWORD LVS_ICON = 0x0000;
constexpr DWORD LVS_REPORT = 0x0001;
constexpr DWORD LVS_SMALLICON = 0x0002;
constexpr DWORD LVS_LIST = 0x0003;
constexpr DWORD LVS_TYPEMASK = 0x0003;
constexpr DWORD LVS_SINGLESEL = 0x0004;
constexpr DWORD LVS_EDITLABELS = 0x0200;

constexpr UINT LVM_FIRST = 0x1000;
constexpr UINT LVM_GETITEMCOUNT = LVM_FIRST + 4;
constexpr UINT LVM_DELETEITEM = LVM_FIRST + 8;
constexpr UINT LVM_DELETEALLITEMS = LVM_FIRST + 9;
constexpr UINT LVM_GETNEXTITEM = LVM_FIRST + 12;
constexpr UINT LVM_GETITEMRECT = LVM_FIRST + 14;
constexpr UINT LVM_HITTEST = LVM_FIRST + 18;
constexpr UINT LVM_ENSUREVISIBLE = LVM_FIRST + 19;
constexpr UINT LVM_SCROLL = LVM_FIRST + 20;
constexpr UINT LVM_GETCOLUMNWIDTH = LVM_FIRST + 29;
constexpr UINT LVM_SETCOLUMNWIDTH = LVM_FIRST + 30;
constexpr UINT LVM_GETHEADER = LVM_FIRST + 31;
constexpr UINT LVM_GETTOPINDEX = LVM_FIRST + 39;
constexpr UINT LVM_GETCOUNTPERPAGE = LVM_FIRST + 40;
constexpr UINT LVM_SETITEMSTATE = LVM_FIRST + 43;
constexpr UINT LVM_GETITEMSTATE = LVM_FIRST + 44;
constexpr UINT LVM_GETCOLUMNW = LVM_FIRST + 95;
constexpr UINT LVM_INSERTCOLUMNW = LVM_FIRST + 97;
constexpr UINT LVM_INSERTITEMW = LVM_FIRST + 77;
constexpr UINT LVM_GETITEMTEXTW = LVM_FIRST + 115;
constexpr UINT LVM_SETITEMTEXTW = LVM_FIRST + 116;

constexpr UINT HDM_FIRST = 0x1200;
constexpr UINT HDM_GETITEMCOUNT = HDM_FIRST + 0;

constexpr UINT LVIF_TEXT = 0x0001;
constexpr UINT LVIF_STATE = 0x0008;
constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
constexpr int LVNI_ALL = 0x0000;
constexpr int LVNI_FOCUSED = 0x0001;
constexpr int LVNI_SELECTED = 0x0002;

constexpr UINT LVCF_FMT = 0x0001;
constexpr UINT LVCF_WIDTH = 0x0002;
constexpr UINT LVCF_TEXT = 0x0004;
constexpr int LVCFMT_LEFT = 0x0000;
constexpr int LVCFMT_RIGHT = 0x0001;
constexpr int LVCFMT_CENTER = 0x0002;
constexpr int LVCFMT_JUSTIFYMASK = 0x0003;

// The parts of a row LVM_GETITEMRECT measures.
constexpr int LVIR_BOUNDS = 0;
constexpr int LVIR_LABEL = 2;
constexpr int LVSCW_AUTOSIZE = -1;
constexpr int LVSCW_AUTOSIZE_USEHEADER = -2;

constexpr UINT LVHT_NOWHERE = 0x0001;
constexpr UINT LVHT_ONITEMLABEL = 0x0004;

constexpr UINT NM_FIRST = 0u;
constexpr UINT NM_CLICK = NM_FIRST - 2;
constexpr UINT NM_DBLCLK = NM_FIRST - 3;
constexpr UINT LVN_FIRST = 0u - 100u;
constexpr UINT LVN_ITEMCHANGING = LVN_FIRST - 0;
constexpr UINT LVN_ITEMCHANGED = LVN_FIRST - 1;
constexpr UINT LVN_ENDLABELEDITW = LVN_FIRST - 76;

struct LVITEMW {
    UINT mask;
    int iItem;
    int iSubItem;
    UINT state;
    UINT stateMask;
    LPWSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
    int iIndent;
};

struct LVCOLUMNW {
    UINT mask;
    int fmt;
    int cx;
    LPWSTR pszText;
    int cchTextMax;
    int iSubItem;
};

struct LVHITTESTINFO {
    POINT pt;
    UINT flags;
    int iItem;
    int iSubItem;
};

// LVN_ITEMCHANGING and LVN_ITEMCHANGED: the row (iSubItem 0), its states
// before and after, and uChanged LVIF_STATE.
struct NMLISTVIEW {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
};

// NM_CLICK and NM_DBLCLK: the row and column under the point clicked
// (client coordinates).
struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
    UINT uKeyFlags;
};

struct NMLVDISPINFOW {
    NMHDR hdr;
    LVITEMW item;
};
