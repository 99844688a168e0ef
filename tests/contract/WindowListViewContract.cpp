#include <string>
#include <vector>

#include "WindowContract.h"

namespace {

// A notification of a click as the list's parent got it: the row and column
// named, and for a change of a row's state its old and new states.
struct Notice {
    UINT code;
    int item;
    int subItem;
    UINT oldState;
    UINT newState;
    bool operator==(const Notice& other) const {
        return code == other.code && item == other.item && subItem == other.subItem &&
               oldState == other.oldState && newState == other.newState;
    }
};

std::ostream& operator<<(std::ostream& out, const Notice& notice) {
    return out << "{" << static_cast<int>(notice.code) << " " << notice.item << ","
               << notice.subItem << " " << notice.oldState << "->" << notice.newState << "}";
}

constexpr int listId = 77;
std::vector<Notice> notices;
std::vector<WPARAM> commands;
POINT clickedAt{};
WNDPROC hostDefault = nullptr;

// Keeps the click and state-change notifications; checks the fields every
// one of them shares.
LRESULT recordingHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        EXPECT_EQ(wParam, static_cast<WPARAM>(listId));
        EXPECT_EQ(header->idFrom, static_cast<UINT_PTR>(listId));
        EXPECT_EQ(GetParent(header->hwndFrom), window);
        if (header->code == LVN_ITEMCHANGING || header->code == LVN_ITEMCHANGED) {
            const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
            EXPECT_EQ(change->uChanged, LVIF_STATE);
            notices.push_back({header->code, change->iItem, change->iSubItem, change->uOldState,
                               change->uNewState});
        } else if (header->code == NM_CLICK || header->code == NM_DBLCLK) {
            const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
            EXPECT_EQ(click->ptAction.x, clickedAt.x);
            EXPECT_EQ(click->ptAction.y, clickedAt.y);
            notices.push_back({header->code, click->iItem, click->iSubItem, 0, 0});
        }
    }
    if (message == WM_COMMAND) commands.push_back(wParam);
    return CallWindowProcW(hostDefault, window, message, wParam, lParam);
}

// A report-view list of 50 rows ("r<row>") in columns of 60, 80 and 100
// pixels, the second one's heading wider than its cells, inside a host window. Font-dependent
// measures (the header's height, a row's) are read from the control, and checked against the text
// extents.
class ListViewContract : public ::testing::Test {
  protected:
    static constexpr int rows = 50;
    static constexpr int widths[] = {60, 80, 100};
    static constexpr int allColumns = 60 + 80 + 100;
    static constexpr const wchar_t* heading = L"wide heading";

    void SetUp() override {
        host = contract::makeHost(400, 300);
        list = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 300,
                               200, host, reinterpret_cast<HMENU>(listId), nullptr, nullptr);
        ASSERT_NE(list, nullptr);
        for (int column = 0; column < 3; ++column) {
            addColumn(column, widths[column], column == 1 ? heading : L"h");
        }
        for (int row = 0; row < rows; ++row) ASSERT_EQ(addRow(row, label(row)), row);
        RECT header{};
        GetWindowRect(reinterpret_cast<HWND>(send(LVM_GETHEADER)), &header);
        headerHeight = header.bottom - header.top;
        const RECT first = rowRect(0);
        rowHeight = first.bottom - first.top;
        GetClientRect(list, &client);
    }

    void TearDown() override { DestroyWindow(host); }

    static std::wstring label(int row) { return L"r" + std::to_wstring(row); }

    LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return SendMessageW(list, message, wParam, lParam);
    }

    void addColumn(int index, int width, const wchar_t* heading = L"h") {
        LVCOLUMNW column{};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
        column.fmt = LVCFMT_LEFT;
        column.cx = width;
        column.pszText = const_cast<LPWSTR>(heading);
        ASSERT_EQ(
            send(LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column)),
            index);
    }

    int addRow(int index, const std::wstring& text, int subItem = 0) {
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = index;
        item.iSubItem = subItem;
        item.pszText = const_cast<LPWSTR>(text.c_str());
        return static_cast<int>(send(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    }

    void setText(int row, int column, const std::wstring& text) {
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = const_cast<LPWSTR>(text.c_str());
        ASSERT_TRUE(
            send(LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)));
    }

    std::wstring text(int row) {
        wchar_t buffer[32] = {};
        LVITEMW item{};
        item.pszText = buffer;
        item.cchTextMax = 32;
        send(LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        return buffer;
    }

    RECT rowRect(int row, LONG part = LVIR_BOUNDS) {
        RECT rect{part, 0, 0, 0};
        EXPECT_TRUE(
            send(LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect)));
        return rect;
    }

    int top() { return static_cast<int>(send(LVM_GETTOPINDEX)); }
    int perPage() { return static_cast<int>(send(LVM_GETCOUNTPERPAGE)); }
    int count() { return static_cast<int>(send(LVM_GETITEMCOUNT)); }
    int columnWidth(int column) {
        return static_cast<int>(send(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column)));
    }
    BOOL ensureVisible(int row) {
        return static_cast<BOOL>(send(LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE));
    }

    int hit(int x, int y, UINT* flags = nullptr) {
        LVHITTESTINFO info{};
        info.pt = {x, y};
        const auto row = static_cast<int>(send(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
        if (flags != nullptr) *flags = info.flags;
        return row;
    }

    // A click at the point as the list's parent hears of it.
    std::vector<Notice> clickNotices(int x, int y, bool twice = false) {
        notices.clear();
        clickedAt = {x, y};
        contract::click(list, x, y, twice);
        return notices;
    }

    void recordTheHost() {
        hostDefault = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(host, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&recordingHostProc)));
    }

    int middleOf(int row) { return headerHeight + row * rowHeight + rowHeight / 2; }

    HWND host = nullptr;
    HWND list = nullptr;
    int headerHeight = 0;
    int rowHeight = 0;
    RECT client{};
};

TEST_F(ListViewContract, RowsFollowTheHeaderAndSpanEveryColumn) {
    const HWND header = reinterpret_cast<HWND>(send(LVM_GETHEADER));
    EXPECT_EQ(GetDlgItem(list, 0), header) << "the header is the child with identifier 0";
    EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_GT(headerHeight, contract::textExtent(list, L"h").cy);
    EXPECT_GE(rowHeight, contract::textExtent(list, L"r0").cy);
    for (const int row : {0, 1, 3, perPage() - 1}) {
        const RECT rect = rowRect(row);
        EXPECT_EQ(rect.left, 0) << row;
        EXPECT_EQ(rect.top, headerHeight + row * rowHeight) << row;
        EXPECT_EQ(rect.right, allColumns) << row;
        EXPECT_EQ(rect.bottom, rect.top + rowHeight) << row;
    }
}

// The label is the first column's cell, less a margin on its left that
// leaves its text room.
TEST_F(ListViewContract, ARowsLabelIsTheFirstColumnsCell) {
    const auto expectLabel = [this](int row) {
        const RECT bounds = rowRect(row);
        const RECT cell = rowRect(row, LVIR_LABEL);
        EXPECT_EQ(cell.top, bounds.top) << row;
        EXPECT_EQ(cell.bottom, bounds.bottom) << row;
        EXPECT_EQ(cell.right, bounds.left + widths[0]) << row;
        EXPECT_GE(cell.left, bounds.left) << row;
        EXPECT_LE(cell.left + contract::textExtent(list, label(row)).cx, cell.right) << row;
    };
    for (const int row : {0, 3}) expectLabel(row);
    send(LVM_SETCOLUMNWIDTH, 2, 400);
    ASSERT_TRUE(send(LVM_SCROLL, 30, 0));
    ASSERT_EQ(rowRect(3).left, -30);
    expectLabel(3);
}

TEST_F(ListViewContract, APageHoldsTheWholeRowsBelowTheHeader) {
    EXPECT_EQ(perPage(), (client.bottom - headerHeight) / rowHeight);
    EXPECT_EQ(top(), 0);
}

TEST_F(ListViewContract, EnsureVisibleScrollsTheLeastWholeRows) {
    const int page = perPage();
    struct Case {
        int row;
        int top;
    };
    // In turn, from the top: a row below the page ends it, a row above
    // starts it, a row already shown moves nothing.
    const Case cases[] = {{20, 20 - page + 1}, {5, 5}, {6, 5}, {rows - 1, rows - page}};
    for (const auto& c : cases) {
        EXPECT_TRUE(ensureVisible(c.row)) << c.row;
        EXPECT_EQ(top(), c.top) << c.row;
        EXPECT_EQ(rowRect(c.top).top, headerHeight) << c.row;
    }
    EXPECT_FALSE(ensureVisible(rows));
    EXPECT_FALSE(ensureVisible(-1));
}

TEST_F(ListViewContract, ARowPartlyShownIsVisibleEnoughWhenAskedSo) {
    // Three whole rows and half of the fourth.
    MoveWindow(list, 0, 0, 300, headerHeight + 3 * rowHeight + rowHeight / 2, TRUE);
    ASSERT_EQ(perPage(), 3);
    EXPECT_TRUE(send(LVM_ENSUREVISIBLE, 3, TRUE));
    EXPECT_EQ(top(), 0);
    EXPECT_TRUE(send(LVM_ENSUREVISIBLE, 3, FALSE));
    EXPECT_EQ(top(), 1);
}

TEST_F(ListViewContract, ScrollMovesWholeRowsDownAndPixelsAcross) {
    ASSERT_TRUE(send(LVM_SCROLL, 0, 3 * rowHeight));
    EXPECT_EQ(top(), 3);
    ASSERT_TRUE(send(LVM_SCROLL, 0, -rowHeight));
    EXPECT_EQ(top(), 2);
    EXPECT_EQ(rowRect(2).top, headerHeight);

    // Across, only as far as the columns reach past the client area.
    setText(0, 2, L"x");
    send(LVM_SETCOLUMNWIDTH, 2, 400);
    ASSERT_TRUE(send(LVM_SCROLL, 50, 0));
    EXPECT_EQ(rowRect(2).left, -50);
    EXPECT_EQ(rowRect(2).right, 60 + 80 + 400 - 50);
}

TEST_F(ListViewContract, HitTestNamesTheRowUnderThePoint) {
    UINT flags = 0;
    EXPECT_EQ(hit(5, headerHeight + 2 * rowHeight + 1, &flags), 2);
    EXPECT_NE(flags & LVHT_ONITEMLABEL, 0u);
    EXPECT_EQ(hit(5, headerHeight), 0);
    // A row is its item, in the first column: the other columns' cells are
    // no part of it.
    for (const int x : {30, 55}) EXPECT_EQ(hit(x, middleOf(2)), 2) << x;
    for (const int x : {70, 100, 170, 230, 270}) {
        EXPECT_EQ(hit(x, middleOf(2), &flags), -1) << x;
        EXPECT_EQ(flags & LVHT_NOWHERE, LVHT_NOWHERE) << x;
    }
    ensureVisible(30);
    EXPECT_EQ(hit(5, headerHeight + 1), top());

    // Below the last row, a list of three.
    for (int row = rows - 1; row >= 3; --row) send(LVM_DELETEITEM, static_cast<WPARAM>(row));
    EXPECT_EQ(hit(5, headerHeight + 4 * rowHeight, &flags), -1);
    EXPECT_EQ(flags & LVHT_NOWHERE, LVHT_NOWHERE);
}

TEST_F(ListViewContract, AClickSelectsTheRowUnderItAndTakesTheFocus) {
    contract::click(list, 5, headerHeight + 2 * rowHeight + rowHeight / 2);
    EXPECT_EQ(send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
    EXPECT_EQ(send(LVM_GETITEMSTATE, 2, LVIS_SELECTED), static_cast<LRESULT>(LVIS_SELECTED));
    EXPECT_EQ(GetFocus(), list);
}

// Each click from where the one before left the list; the first column is
// 60 pixels wide, the second 80, the third 100.
TEST_F(ListViewContract, AClickSelectsOnlyOnTheFirstColumnAndTellsTheParentInOrder) {
    constexpr UINT both = LVIS_SELECTED | LVIS_FOCUSED;
    const auto changing = [](int row, UINT from, UINT to) {
        return Notice{LVN_ITEMCHANGING, row, 0, from, to};
    };
    const auto changed = [](int row, UINT from, UINT to) {
        return Notice{LVN_ITEMCHANGED, row, 0, from, to};
    };
    const auto clicked = [](int row, int column) { return Notice{NM_CLICK, row, column, 0, 0}; };
    struct Case {
        int x;
        int row;
        std::vector<Notice> notices;
        int selected;  // -1: none
        int focused;
    };
    const Case cases[] = {
        {30, 2, {changing(2, 0, both), changed(2, 0, both), clicked(2, 0)}, 2, 2},
        // The selection moves first, then the focus, from the row that had
        // both to the one clicked.
        {50,
         4,
         {changing(2, both, LVIS_FOCUSED), changed(2, both, LVIS_FOCUSED), changing(4, 0, both),
          changing(2, LVIS_FOCUSED, 0), changed(2, LVIS_FOCUSED, 0), changed(4, 0, both),
          clicked(4, 0)},
         4,
         4},
        // Another column: the selection goes, the focused row keeps the focus.
        {100,
         5,
         {changing(4, both, LVIS_FOCUSED), changed(4, both, LVIS_FOCUSED), clicked(5, 1)},
         -1,
         4},
        {170, 1, {clicked(1, 2)}, -1, 4},
        {270, 1, {clicked(-1, -1)}, -1, 4},  // right of the last column
        {10,
         1,
         {changing(1, 0, both), changing(4, LVIS_FOCUSED, 0), changed(4, LVIS_FOCUSED, 0),
          changed(1, 0, both), clicked(1, 0)},
         1,
         1},
    };
    recordTheHost();
    for (const auto& c : cases) {
        EXPECT_EQ(clickNotices(c.x, middleOf(c.row)), c.notices) << &c - cases;
        EXPECT_EQ(send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), c.selected)
            << &c - cases;
        EXPECT_EQ(send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), c.focused)
            << &c - cases;
        EXPECT_EQ(GetFocus(), list) << &c - cases;
    }
    SetWindowLongPtrW(host, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hostDefault));
}

// A double-click is a click, then the double-click told of the row and
// column under it; the second press selects nothing more.
TEST_F(ListViewContract, ADoubleClickIsTheClickThenTheDoubleClick) {
    constexpr UINT both = LVIS_SELECTED | LVIS_FOCUSED;
    recordTheHost();
    const std::vector<Notice> first = {{LVN_ITEMCHANGING, 2, 0, 0, both},
                                       {LVN_ITEMCHANGED, 2, 0, 0, both},
                                       {NM_CLICK, 2, 0, 0, 0},
                                       {NM_DBLCLK, 2, 0, 0, 0}};
    EXPECT_EQ(clickNotices(30, middleOf(2), true), first);
    const std::vector<Notice> other = {{LVN_ITEMCHANGING, 2, 0, both, LVIS_FOCUSED},
                                       {LVN_ITEMCHANGED, 2, 0, both, LVIS_FOCUSED},
                                       {NM_CLICK, 4, 1, 0, 0},
                                       {NM_DBLCLK, 4, 1, 0, 0}};
    EXPECT_EQ(clickNotices(100, middleOf(4), true), other);
    EXPECT_EQ(send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), -1);
    SetWindowLongPtrW(host, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hostDefault));
}

// A child edit control that is no label editor of the list's own tells the
// list, which keeps it to itself.
TEST_F(ListViewContract, TheCommandsOfAChildOfTheListStayWithTheList) {
    recordTheHost();
    commands.clear();
    HWND edit =
        CreateWindowExW(0, WC_EDITW, L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 64, headerHeight, 80,
                        rowHeight, list, reinterpret_cast<HMENU>(1001), nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    SetFocus(edit);
    SetWindowTextW(edit, L"ab");
    contract::type(L"c");
    SetFocus(list);
    contract::pump();
    EXPECT_TRUE(commands.empty());
    SetWindowLongPtrW(host, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hostDefault));
}

TEST_F(ListViewContract, AutosizeFitsTheCellsAndWithTheHeaderTheHeadingTooOrFillsTheRest) {
    setText(7, 1, L"cell");
    ASSERT_TRUE(send(LVM_SETCOLUMNWIDTH, 1, LVSCW_AUTOSIZE));
    EXPECT_GE(columnWidth(1), contract::textExtent(list, L"cell").cx);
    EXPECT_LT(columnWidth(1), contract::textExtent(list, heading).cx) << "the heading is left out";
    ASSERT_TRUE(send(LVM_SETCOLUMNWIDTH, 1, LVSCW_AUTOSIZE_USEHEADER));
    EXPECT_GE(columnWidth(1), contract::textExtent(list, heading).cx);
    const std::wstring wider = std::wstring(heading) + L" too";
    setText(8, 1, wider);
    ASSERT_TRUE(send(LVM_SETCOLUMNWIDTH, 1, LVSCW_AUTOSIZE_USEHEADER));
    const int fitted = columnWidth(1);
    EXPECT_GE(fitted, contract::textExtent(list, wider).cx);

    // The last column takes what the others leave of the client area; with
    // nothing left, the request is refused and the width kept.
    ASSERT_TRUE(send(LVM_SETCOLUMNWIDTH, 2, LVSCW_AUTOSIZE_USEHEADER));
    GetClientRect(list, &client);
    EXPECT_EQ(columnWidth(2), client.right - 60 - fitted);
    const int filled = columnWidth(2);
    send(LVM_SETCOLUMNWIDTH, 0, 400);
    EXPECT_FALSE(send(LVM_SETCOLUMNWIDTH, 2, LVSCW_AUTOSIZE_USEHEADER));
    EXPECT_EQ(columnWidth(2), filled);
}

TEST_F(ListViewContract, AnInsertionPastTheEndAppendsAndOneForASubItemIsRefused) {
    EXPECT_EQ(addRow(rows + 10, L"past"), rows);
    EXPECT_EQ(text(rows), L"past");
    EXPECT_EQ(addRow(0, L"first"), 0);
    EXPECT_EQ(text(1), L"r0");
    EXPECT_EQ(addRow(1, L"sub", 1), -1);
    EXPECT_EQ(addRow(-1, L"before"), -1);
    EXPECT_EQ(count(), rows + 2);
}

}  // namespace
