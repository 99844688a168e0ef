/*
 * Drives a report-style list view, and briefly the icon, small icon and list styles, through
 * window messages alone, and checks return values, texts, pixel rectangles and scroll positions.
 * The fixture makes a fresh window for a test, and its helpers wrap the message structures so that
 * tests can speak in rows, columns and points. Expected positions are worked out from the two
 * height constants, so these must agree with what the control uses for the stock font. The last
 * test swaps the fixture's window for one whose parent destroys it while answering a notification.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "GdiApi.h"
#include "ListViewApi.h"
#include "ListViewLimits.h"
#include "WindowApi.h"

namespace {

// Stock font: rows 20 pixels high, a header of 24.
constexpr int rowHeight = 20;
constexpr int headerHeight = 24;

// Owns one parentless report list per test. The helpers send to whatever window the list member
// holds at that moment, which lets a test point them at another window for a while.
class ListViewTest : public ::testing::Test {
  protected:
    // The client area is 24 + 5 * 20 + 10 = 134 pixels high: five whole rows and half of a sixth.
    // The half row is what separates partly visible from wholly visible in the scrolling tests.
    void SetUp() override { list = makeList(LVS_REPORT, 300, headerHeight + 5 * rowHeight + 10); }

    void TearDown() override {
        DestroyWindow(list);
        // The row cap is set through a static call, not on the window, so it would outlast the
        // list and refuse rows in later tests if it were not reset here.
        ListViewLimits::resetMaxRows();
    }

    static HWND makeList(DWORD view, int width, int height) {
        return CreateWindowExW(0, WC_LISTVIEWW, L"", view | WS_VISIBLE, 0, 0, width, height,
                               nullptr, nullptr, nullptr, nullptr);
    }

    LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return SendMessageW(list, message, wParam, lParam);
    }

    // Returns the index the new column got. The position asked for, 99, lies past the end, so
    // columns line up in the order of the calls.
    int addColumn(const wchar_t* heading, int width, int format = LVCFMT_LEFT) {
        LVCOLUMNW column{};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
        column.fmt = format;
        column.cx = width;
        column.pszText = const_cast<LPWSTR>(heading);
        return static_cast<int>(send(LVM_INSERTCOLUMNW, 99, reinterpret_cast<LPARAM>(&column)));
    }

    // Returns the index the row really got, which differs from the one asked for when that lies
    // past the end, or -1 when the insertion is refused.
    int addRow(int index, const wchar_t* text) {
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = index;
        item.pszText = const_cast<LPWSTR>(text);
        return static_cast<int>(send(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    }

    // Inserts at 0, 1, 2 and so on, so on a list that already has rows the new ones go in front of
    // the old.
    void addRows(int count) {
        for (int i = 0; i < count; ++i) addRow(i, std::to_wstring(i).c_str());
    }

    std::wstring text(int row, int column) {
        wchar_t buffer[64];
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = buffer;
        item.cchTextMax = 64;
        // The message returns the number of characters copied. For a row that does not exist this
        // is 0, so the string comes out empty and the uninitialised buffer is not read.
        const auto length =
            send(LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        return std::wstring(buffer, static_cast<std::size_t>(length));
    }

    RECT rowRect(int row) {
        // The left field carries the request in, here the bounds of the whole row, and is
        // overwritten by the answer. A structure reused for a second query would need it set
        // again.
        RECT rect{LVIR_BOUNDS, 0, 0, 0};
        EXPECT_TRUE(
            send(LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect)));
        return rect;
    }

    // Takes client coordinates, header included, and returns the row under the point or -1.
    int hit(int x, int y) {
        LVHITTESTINFO info{{x, y}, 0, 0, 0};
        return static_cast<int>(send(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
    }

    int top() { return static_cast<int>(send(LVM_GETTOPINDEX)); }

    HWND list = nullptr;
};

TEST_F(ListViewTest, RowsPerPageCountWholeRowsBelowTheHeader) {
    // A partly shown row does not count: 134 pixels leave 110 below the header, which is 5 rows
    // and 10 pixels over. A window lower than its header gives 0, not a negative count.
    const struct {
        int clientHeight;
        int perPage;
    } cases[] = {{headerHeight, 0},
                 {headerHeight + 19, 0},
                 {headerHeight + 20, 1},
                 {headerHeight + 5 * rowHeight + 10, 5},
                 {10, 0}};
    for (const auto& c : cases) {
        MoveWindow(list, 0, 0, 300, c.clientHeight, FALSE);
        EXPECT_EQ(send(LVM_GETCOUNTPERPAGE), c.perPage) << c.clientHeight;
    }
}

TEST_F(ListViewTest, RowsAndCellsKeepTheirTexts) {
    addColumn(L"A", 50);
    addColumn(L"B", 50);
    EXPECT_EQ(addRow(0, L"first"), 0);
    // Index 10 is past the end of a one-row list, so the row is appended as row 1. The next
    // insertion at 1 pushes it down to row 2, where its text is read back below.
    EXPECT_EQ(addRow(10, L"appended"), 1);
    EXPECT_EQ(addRow(1, L"between"), 1);
    EXPECT_EQ(addRow(-1, L"refused"), -1);
    EXPECT_EQ(send(LVM_GETITEMCOUNT), 3);
    EXPECT_EQ(text(2, 0), L"appended");

    LVITEMW cell{};
    cell.iSubItem = 1;
    cell.pszText = const_cast<LPWSTR>(L"b1");
    EXPECT_TRUE(send(LVM_SETITEMTEXTW, 1, reinterpret_cast<LPARAM>(&cell)));
    EXPECT_EQ(text(1, 1), L"b1");
    EXPECT_EQ(text(0, 1), L"") << "a cell never written is empty";
    cell.iSubItem = 2;
    // The cell still carries its text here, so only the column, and in the next call the row, can
    // be the cause of the refusal.
    EXPECT_FALSE(send(LVM_SETITEMTEXTW, 1, reinterpret_cast<LPARAM>(&cell))) << "no column 2";
    EXPECT_FALSE(send(LVM_SETITEMTEXTW, 3, reinterpret_cast<LPARAM>(&cell))) << "no row 3";
    EXPECT_EQ(text(7, 0), L"");
}

TEST_F(ListViewTest, TheRowCapRefusesInsertions) {
    ListViewLimits::setMaxRows(2);
    EXPECT_EQ(addRow(0, L"a"), 0);
    EXPECT_EQ(addRow(1, L"b"), 1);
    EXPECT_EQ(addRow(2, L"c"), -1);
    EXPECT_EQ(send(LVM_GETITEMCOUNT), 2);
}

TEST_F(ListViewTest, TheHeaderIsChildZeroAndCountsTheColumns) {
    HWND header = GetDlgItem(list, 0);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(reinterpret_cast<HWND>(send(LVM_GETHEADER)), header);
    EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 0);
    addColumn(L"A", 10, LVCFMT_RIGHT);
    addColumn(L"B", 10, LVCFMT_CENTER);
    EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 2);
    LVCOLUMNW column{};
    // Only format and width are asked for, so no text buffer has to be supplied.
    column.mask = LVCF_FMT | LVCF_WIDTH;
    EXPECT_TRUE(send(LVM_GETCOLUMNW, 1, reinterpret_cast<LPARAM>(&column)));
    EXPECT_EQ(column.fmt, LVCFMT_CENTER);
    EXPECT_EQ(column.cx, 10);
    EXPECT_FALSE(send(LVM_GETCOLUMNW, 2, reinterpret_cast<LPARAM>(&column)));
    EXPECT_EQ(send(LVM_GETCOLUMNWIDTH, 5), 0);
}

TEST_F(ListViewTest, AutosizeWithTheHeaderFillsOnlyTheLastColumn) {
    addColumn(L"AB", 50);  // heading 16 pixels wide, plus a margin of 12
    addColumn(L"C", 60);
    EXPECT_TRUE(send(LVM_SETCOLUMNWIDTH, 1, LVSCW_AUTOSIZE_USEHEADER));
    // The last column takes what the others leave of the 300 pixels, whatever its heading needs.
    // Column 0 is still 50 wide at this point, hence 250.
    EXPECT_EQ(send(LVM_GETCOLUMNWIDTH, 1), 300 - 50);
    EXPECT_TRUE(send(LVM_SETCOLUMNWIDTH, 0, LVSCW_AUTOSIZE_USEHEADER));
    EXPECT_EQ(send(LVM_GETCOLUMNWIDTH, 0), 16 + 12);
    // Column 0 alone is now wider than the window, so the last column has nothing to fill. The
    // request fails and the width of 250 stays.
    send(LVM_SETCOLUMNWIDTH, 0, 400);
    EXPECT_FALSE(send(LVM_SETCOLUMNWIDTH, 1, LVSCW_AUTOSIZE_USEHEADER)) << "no room left";
    EXPECT_EQ(send(LVM_GETCOLUMNWIDTH, 1), 300 - 50);
    EXPECT_FALSE(send(LVM_SETCOLUMNWIDTH, 2, 10));
}

TEST_F(ListViewTest, EnsureVisibleScrollsAsLittleAsItCan) {
    addColumn(L"A", 50);
    addRows(20);
    // The steps run on one list, each starting from the top row the step before left. Row 5 shows
    // 10 of its 20 pixels at top 0, which is enough when a partial view is allowed; otherwise the
    // list moves to top 1. Going down, the row becomes the last whole one (10 - 5 + 1 = 6); going
    // up, it becomes the first.
    const struct {
        int row;
        bool partial;
        int top;
    } steps[] = {{3, true, 0}, {5, true, 0},   {5, false, 1}, {10, true, 6},
                 {2, true, 2}, {19, true, 15}, {0, false, 0}};
    for (const auto& step : steps) {
        EXPECT_TRUE(send(LVM_ENSUREVISIBLE, static_cast<WPARAM>(step.row), step.partial));
        EXPECT_EQ(top(), step.top) << "row " << step.row;
    }
    EXPECT_FALSE(send(LVM_ENSUREVISIBLE, 20, TRUE));
    EXPECT_FALSE(send(LVM_ENSUREVISIBLE, static_cast<WPARAM>(-1), TRUE));
}

TEST_F(ListViewTest, RowRectanglesFollowBothScrollPositions) {
    addColumn(L"A", 120);
    addColumn(L"B", 150);
    addColumn(L"C", 200);
    addRows(10);
    RECT rect = rowRect(2);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.right, 470);
    EXPECT_EQ(rect.top, headerHeight + 2 * rowHeight);
    EXPECT_EQ(rect.bottom - rect.top, rowHeight);

    // Both distances are in pixels, the vertical one too, so 40 moves the list by two rows.
    EXPECT_TRUE(send(LVM_SCROLL, 30, 2 * rowHeight));
    rect = rowRect(2);
    EXPECT_EQ(rect.left, -30);
    EXPECT_EQ(rect.top, headerHeight);
    EXPECT_EQ(top(), 2);
    send(LVM_SCROLL, 1000, 1000);
    // The columns are 120 + 150 + 200 = 470 wide, so the list can move 170 pixels sideways in a
    // 300 pixel window. Downwards it stops at row 10 - 5 = 5.
    EXPECT_EQ(rowRect(0).left, 300 - 470) << "stops at the last column's edge";
    EXPECT_EQ(top(), 5) << "stops with the last page full";
    send(LVM_SCROLL, static_cast<WPARAM>(-2000), -1000);
    EXPECT_EQ(rowRect(0).left, 0);
    EXPECT_EQ(top(), 0);
    RECT none{};
    EXPECT_FALSE(send(LVM_GETITEMRECT, 10, reinterpret_cast<LPARAM>(&none)));
}

TEST_F(ListViewTest, ScrollMessagesMoveByLinesAndPages) {
    addColumn(L"A", 500);
    addRows(12);
    // The steps build on each other. With 12 rows and 5 to a page the top row stops at 7, so the
    // second page down goes from 6 to 7, not 11. Sideways a line is 8 pixels and a page the
    // window's width: 8 + 300 is cut to 500 - 300 = 200.
    const struct {
        UINT message;
        UINT request;
        int position;
        int top;
        int left;
    } steps[] = {
        {WM_VSCROLL, SB_LINEDOWN, 0, 1, 0},
        {WM_VSCROLL, SB_PAGEDOWN, 0, 6, 0},
        {WM_VSCROLL, SB_PAGEDOWN, 0, 7, 0},
        {WM_VSCROLL, SB_LINEUP, 0, 6, 0},
        {WM_VSCROLL, SB_TOP, 0, 0, 0},
        {WM_VSCROLL, SB_THUMBPOSITION, 4, 4, 0},
        {WM_VSCROLL, SB_BOTTOM, 0, 7, 0},
        {WM_HSCROLL, SB_LINERIGHT, 0, 7, -8},
        {WM_HSCROLL, SB_PAGERIGHT, 0, 7, -200},
        {WM_HSCROLL, SB_LEFT, 0, 7, 0},
        {WM_HSCROLL, SB_THUMBPOSITION, 50, 7, -50},
    };
    for (const auto& step : steps) {
        // The low word holds the request and the high word the thumb position, which counts rows
        // vertically and pixels horizontally.
        send(step.message,
             MAKEWPARAM(static_cast<WORD>(step.request), static_cast<WORD>(step.position)));
        EXPECT_EQ(top(), step.top) << (&step - steps);
        EXPECT_EQ(rowRect(0).left, step.left) << (&step - steps);
    }
}

TEST_F(ListViewTest, HitTestFindsRowsUnderThePoint) {
    addColumn(L"A", 100);
    addColumn(L"B", 100);
    addRows(3);
    EXPECT_EQ(hit(10, headerHeight + 1), 0);
    EXPECT_EQ(hit(99, headerHeight + 2 * rowHeight + 19), 2);
    EXPECT_EQ(hit(10, headerHeight - 1), -1) << "the header";
    EXPECT_EQ(hit(100, headerHeight + 1), -1) << "a row is its first column's cell";
    EXPECT_EQ(hit(200, headerHeight + 1), -1) << "right of the last column";
    EXPECT_EQ(hit(10, headerHeight + 3 * rowHeight), -1) << "below the last row";
    EXPECT_EQ(hit(-1, headerHeight + 1), -1);
    // Three rows fit on the page and could not scroll; with eight the list can move down by one.
    addRows(5);
    send(LVM_SCROLL, 0, rowHeight);
    EXPECT_EQ(hit(10, headerHeight + 1), 1);
}

TEST_F(ListViewTest, OtherViewsLayOutCells) {
    // Icon cells are 64 by 64, and four fit across 300 pixels, so item 5 is second in the second
    // line. Small icons are 128 by 20, two across. The list style fills downwards, 120 / 20 = 6 to
    // a column, so item 7 is second in the second column.
    const struct {
        DWORD view;
        int row;
        RECT rect;
    } cases[] = {
        {LVS_ICON, 0, {0, 0, 64, 64}},          {LVS_ICON, 5, {64, 64, 128, 128}},
        {LVS_SMALLICON, 3, {128, 20, 256, 40}}, {LVS_LIST, 3, {0, 60, 128, 80}},
        {LVS_LIST, 7, {128, 20, 256, 40}},
    };
    for (const auto& c : cases) {
        HWND other = makeList(c.view, 300, 120);
        for (int i = 0; i < 8; ++i) {
            LVITEMW item{LVIF_TEXT, i, 0, 0, 0, const_cast<LPWSTR>(L"x"), 0, 0, 0, 0};
            SendMessageW(other, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        }
        RECT rect{LVIR_BOUNDS, 0, 0, 0};
        SendMessageW(other, LVM_GETITEMRECT, static_cast<WPARAM>(c.row),
                     reinterpret_cast<LPARAM>(&rect));
        EXPECT_EQ(rect.left, c.rect.left) << (&c - cases);
        EXPECT_EQ(rect.top, c.rect.top) << (&c - cases);
        EXPECT_EQ(rect.right, c.rect.right) << (&c - cases);
        EXPECT_EQ(rect.bottom, c.rect.bottom) << (&c - cases);
        LVHITTESTINFO info{{rect.left + 1, rect.top + 1}, 0, 0, 0};
        EXPECT_EQ(SendMessageW(other, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)), c.row);
        EXPECT_EQ(SendMessageW(other, LVM_GETTOPINDEX, 0, 0), 0);
        DestroyWindow(other);
    }
}

TEST_F(ListViewTest, AClickSelectsTheRowAndTakesTheFocus) {
    addColumn(L"A", 100);
    addRows(3);
    send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, headerHeight + rowHeight + 5));
    EXPECT_EQ(GetFocus(), list);
    // The search starts after the given index, so -1 includes row 0, while starting from 2 below
    // leaves row 2 itself out.
    EXPECT_EQ(send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);
    send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, headerHeight + 2 * rowHeight + 5));
    EXPECT_EQ(send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
    EXPECT_EQ(send(LVM_GETNEXTITEM, 2, LVNI_SELECTED), -1) << "one row at a time";
    // At x = 150 the click is right of the only column, 100 wide, so it hits no row and clears the
    // selection.
    send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, headerHeight + 5));
    EXPECT_EQ(send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), -1);
}

TEST_F(ListViewTest, AFontChangesTheRowHeight) {
    addColumn(L"A", 100);
    addRows(2);
    HFONT font = CreateFontW(30, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, L"Any");
    send(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    EXPECT_EQ(reinterpret_cast<HFONT>(send(WM_GETFONT)), font);
    const RECT rect = rowRect(1);
    // The 30 pixel font gives a header of 38 and rows of 34, so row 1 starts at 72.
    EXPECT_EQ(rect.top, 38 + 34);
    EXPECT_EQ(rect.bottom - rect.top, 34);
    // The list lets go of the font before it is deleted, so it does not keep a dead handle.
    send(WM_SETFONT, 0, FALSE);
    DeleteObject(reinterpret_cast<HGDIOBJ>(font));
}

// The notification whose answer destroys the list that sent it.
UINT destroyOn = 0;

// Destroys the sender while it is still waiting for the answer to its notification, so the list's
// own code resumes after its window is gone.
LRESULT destroyingParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->code == destroyOn) DestroyWindow(header->hwndFrom);
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(ListViewTest, AParentThatDestroysTheListInItsAnswerEndsTheClick) {
    WNDCLASSW parentClass{};
    parentClass.lpfnWndProc = destroyingParentProc;
    parentClass.lpszClassName = L"DestroyingParent";
    RegisterClassW(&parentClass);
    for (const UINT code : {LVN_ITEMCHANGING, LVN_ITEMCHANGED, NM_CLICK}) {
        for (const int x : {5, 150}) {  // on a row's item, on another column
            destroyOn = code;
            HWND parent = CreateWindowExW(0, L"DestroyingParent", L"", WS_VISIBLE, 0, 0, 300, 200,
                                          nullptr, nullptr, nullptr, nullptr);
            HWND child = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT,
                                         0, 0, 300, 200, parent, nullptr, nullptr, nullptr);
            // The helpers now act on the child, and the fixture's own list waits in the other
            // variable. The swap back below must happen before TearDown, which would otherwise
            // destroy the wrong window and leave the first one behind.
            std::swap(list, child);
            addColumn(L"A", 100);
            addColumn(L"B", 100);
            addRows(3);
            LVITEMW selected{};
            selected.stateMask = selected.state = LVIS_SELECTED | LVIS_FOCUSED;
            send(LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&selected));
            send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, headerHeight + 5));
            send(WM_LBUTTONUP, 0, MAKELPARAM(x, headerHeight + 5));
            EXPECT_FALSE(IsWindow(list)) << code << " " << x;
            std::swap(list, child);
            DestroyWindow(parent);
        }
    }
}

}  // namespace
