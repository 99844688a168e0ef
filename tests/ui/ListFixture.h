#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CRect.h"
#include "CWnd.h"
#include "EditApi.h"
#include "FaultSites.h"
#include "GdiApi.h"
#include "UserInput.h"
#include "gxListCtrl.h"
#if !defined(_WIN32)
#include "ListViewLimits.h"
#endif

// One end-of-edit record as the list's parent received it; the text is
// copied, as the record lives on the sender's stack.
struct Record {
    UINT code;
    HWND from;
    UINT_PTR id;
    WPARAM wParam;
    UINT mask;
    int item;
    int subItem;
    bool hasText;
    std::wstring text;
    int length;
};

// The system's list-view tells its parent of clicks, selections and more
// besides; the records keep the end-of-edit notifications only.
inline bool isEndOfEdit(LPARAM lParam) {
    return reinterpret_cast<const NMHDR*>(lParam)->code == LVN_ENDLABELEDITW;
}

inline Record recordOf(WPARAM wParam, LPARAM lParam) {
    const auto* info = reinterpret_cast<const NMLVDISPINFOW*>(lParam);
    const bool hasText = info->item.pszText != nullptr;
    return {info->hdr.code,
            info->hdr.hwndFrom,
            info->hdr.idFrom,
            wParam,
            info->item.mask,
            info->item.iItem,
            info->item.iSubItem,
            hasText,
            hasText ? info->item.pszText : L"",
            info->item.cchTextMax};
}

// A top-level window holding the list: records every end-of-edit
// notification, then hands it back to the list as the class library's windows do (or, with reflect
// off, keeps it).
class RecordingParent : public CWnd {
  public:
    std::vector<Record> records;
    bool reflect = true;

  protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        if (!isEndOfEdit(lParam)) return CWnd::OnNotify(wParam, lParam, result);
        records.push_back(recordOf(wParam, lParam));
        if (!reflect) return TRUE;
        return CWnd::OnNotify(wParam, lParam, result);
    }
};

// The box open over a cell, as a user sees it.
struct Box {
    HWND window;
    CRect rect;  // in the list's client coordinates
    std::wstring text;
    DWORD alignment;
};

// The list of the tests: three columns of 60, 80 and 100 pixels in a list 300
// pixels wide, high enough for 5 rows and half of another below its header,
// and rows "r<row>c<column>". The heights of the header and the rows follow
// the list's font: they are measured from the first list, as the list lays
// out its first row (with the stand-in's stock font, 24 and 20 pixels).
class ListFixture : public ::testing::Test {
  protected:
    static constexpr int listId = 77;
    static constexpr int width = 300;
    int header = 0;
    int rowHeight = 0;

    int height() const { return header + 5 * rowHeight + rowHeight / 2; }

    static int clientWidth(const CWnd& target) {
        RECT client{};
        target.GetClientRect(&client);
        return client.right;
    }

    static void SetUpTestSuite() {
        WNDCLASSW frameClass{};
        frameClass.lpfnWndProc = DefWindowProcW;
        frameClass.lpszClassName = L"UiTestFrame";
        RegisterClassW(&frameClass);
    }

    // Tests that run a table of cases start each case afresh with TearDown()
    // and SetUp().
    void SetUp() override {
        parent.records.clear();
        parent.reflect = true;
        ASSERT_TRUE(parent.CreateEx(0, L"UiTestFrame", L"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300,
                                    nullptr, nullptr));
        UserInput::activate(parent.m_hWnd);
        list = std::make_unique<gxListCtrl>();
        makeList(*list, {60, 80, 100}, 8);
        RECT first{};
        ASSERT_TRUE(list->GetItemRect(0, &first, LVIR_BOUNDS));
        header = first.top;
        rowHeight = first.bottom - first.top;
        list->MoveWindow(0, 0, width, height());
        ASSERT_EQ(list->GetCountPerPage(), 5);
    }

    void TearDown() override {
        list.reset();
        parent.DestroyWindow();
#if !defined(_WIN32)
        ListViewLimits::resetMaxRows();
#endif
        FaultSites::reset();
        UserInput::pump();
    }

    // Makes the list in the window (the fixture's parent when null).
    void makeList(gxListCtrl& target, const std::vector<int>& widths, int rows,
                  DWORD style = LVS_REPORT | LVS_EDITLABELS, CWnd* in = nullptr) {
        ASSERT_TRUE(target.Create(WS_CHILD | WS_VISIBLE | style,
                                  CRect(0, 0, width, rowHeight > 0 ? height() : width),
                                  in != nullptr ? in : &parent, listId));
        static const int formats[] = {LVCFMT_LEFT, LVCFMT_RIGHT, LVCFMT_CENTER};
        for (std::size_t c = 0; c < widths.size(); ++c) {
            target.InsertColumn(static_cast<int>(c), L"H", formats[c % 3], widths[c]);
        }
        for (int r = 0; r < rows; ++r) {
            target.InsertItem(r, cellName(r, 0).c_str());
            for (std::size_t c = 1; c < widths.size(); ++c) {
                target.SetItemText(r, static_cast<int>(c),
                                   cellName(r, static_cast<int>(c)).c_str());
            }
        }
    }

    static std::wstring cellName(int row, int column) {
        return L"r" + std::to_wstring(row) + L"c" + std::to_wstring(column);
    }

    std::wstring cell(int row, int column) const {
        return list->GetItemText(row, column).GetString();
    }

    // The middle of a visible cell of the fixture's list, unscrolled.
    POINT middle(int row, int column) const {
        static const int lefts[] = {0, 60, 140, 240};
        return {(lefts[column] + lefts[column + 1]) / 2, header + row * rowHeight + rowHeight / 2};
    }

    void clickCell(int row, int column) {
        const POINT point = middle(row, column);
        UserInput::click(list->m_hWnd, point.x, point.y);
    }

    // The width of the text in the fixture's list's font, as the system
    // measures it.
    int extentInListFont(const std::wstring& text) const {
        HDC dc = GetDC(list->m_hWnd);
        const auto font = reinterpret_cast<HGDIOBJ>(list->SendMessage(WM_GETFONT));
        HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        if (old != nullptr) SelectObject(dc, old);
        ReleaseDC(list->m_hWnd, dc);
        return size.cx;
    }

    // The box that has the focus, if the list has one open.
    bool box(Box* out) const {
        HWND focus = GetFocus();
        if (focus == nullptr || GetParent(focus) != list->m_hWnd || GetDlgCtrlID(focus) != 1001) {
            return false;
        }
        RECT rect{};
        GetWindowRect(focus, &rect);
        MapWindowPoints(nullptr, list->m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
        wchar_t text[256];
        const int length = GetWindowTextW(focus, text, 256);
        *out = {focus, rect, std::wstring(text, static_cast<std::size_t>(length)),
                static_cast<DWORD>(GetWindowLongW(focus, GWL_STYLE)) &
                    (ES_LEFT | ES_CENTER | ES_RIGHT)};
        return true;
    }

    // The box's rectangle over a visible cell of the fixture's list.
    CRect boxOver(int row, int column, int top = 0) const {
        static const int lefts[] = {0, 60, 140, 240};
        const int left = lefts[column] + 4;
        const int right =
            std::min(left + (lefts[column + 1] - lefts[column]) - 3, clientWidth(*list));
        const int y = header + (row - top) * rowHeight;
        return CRect(left, y, right, y + rowHeight);
    }

    // The cell the open box lies over, found from its rectangle.
    struct Cell {
        int row;
        int column;
        bool operator==(const Cell& other) const {
            return row == other.row && column == other.column;
        }
    };
    Cell boxCell() const {
        Box open{};
        if (!box(&open)) return {-1, -1};
        RECT first{LVIR_BOUNDS, 0, 0, 0};
        const int top = list->GetTopIndex();
        list->GetItemRect(top, &first, LVIR_BOUNDS);
        int left = first.left + 4;
        for (int column = 0; column < 8; ++column) {
            if (open.rect.left == left) {
                return {top + (open.rect.top - header) / rowHeight, column};
            }
            left += list->GetColumnWidth(column);
        }
        return {-2, -2};
    }

    RecordingParent parent;
    std::unique_ptr<gxListCtrl> list;
};
