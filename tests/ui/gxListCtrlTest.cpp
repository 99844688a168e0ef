#include <algorithm>
#include <string>
#include <vector>

#include "ListFixture.h"

namespace {

using ListCtrlTest = ListFixture;

TEST_F(ListCtrlTest, AClickOpensABoxExactlyOverTheCell) {
    const DWORD alignments[] = {ES_LEFT, ES_RIGHT, ES_CENTER};
    for (int column = 0; column < 3; ++column) {
        clickCell(2, column);
        Box open{};
        ASSERT_TRUE(box(&open)) << "column " << column;
        EXPECT_EQ(open.rect, boxOver(2, column)) << "column " << column;
        EXPECT_EQ(open.text, cellName(2, column));
        EXPECT_EQ(open.alignment, alignments[column]);
        DWORD start = 1;
        DWORD end = 0;
        SendMessageW(open.window, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 0u);
        EXPECT_EQ(end, static_cast<DWORD>(open.text.size())) << "the whole text is selected";
    }
    // Column 2 ends 1 pixel right of its column, as the box always does.
    EXPECT_EQ(boxOver(2, 2), CRect(144, header + 2 * rowHeight, 241, header + 3 * rowHeight));
}

// A click in the list's client coordinates and the cell whose box it should open.
struct ClickCase {
    int x;
    int y;
    int row;  // -1: no box
    int column;
};

TEST_F(ListCtrlTest, ClicksOpenTheCellUnderThePointOrNothing) {
    list->DeleteItem(7);
    list->DeleteItem(6);
    list->DeleteItem(5);
    list->DeleteItem(4);  // four rows: the page has room below them
    const ClickCase cases[] = {
        {60, header + 1, 0, 0},                   // the line between columns 0 and 1
        {61, header + 1, 0, 1},                   //
        {140, header + rowHeight + 1, 1, 1},      //
        {239, header + 4 * rowHeight - 1, 3, 2},  // the last pixel of the last cell
        {240, header + 1, -1, 0},                 // right of the last column
        {280, header + 1, -1, 0},                 //
        {10, header + 4 * rowHeight + 1, -1, 0},  // below the last row
        {10, header - 2, -1, 0},                  // the header
    };
    for (const auto& c : cases) {
        SetFocus(list->m_hWnd);
        UserInput::click(list->m_hWnd, c.x, c.y);
        Box open{};
        const bool opened = box(&open);
        EXPECT_EQ(opened, c.row >= 0) << c.x << "," << c.y;
        if (opened && c.row >= 0) {
            EXPECT_EQ(boxCell(), (Cell{c.row, c.column})) << c.x << "," << c.y;
        }
    }
}

TEST_F(ListCtrlTest, WithoutTheLabelEditingStyleAClickOnlySelects) {
    SetWindowLongW(list->m_hWnd, GWL_STYLE, static_cast<LONG>(list->GetStyle() & ~LVS_EDITLABELS));
    clickCell(3, 0);  // the system's list selects a row by its first column only
    Box open{};
    EXPECT_FALSE(box(&open));
    EXPECT_EQ(GetFocus(), list->m_hWnd);
    EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 3);
}

TEST_F(ListCtrlTest, HitTestExFindsCellsOfVisibleRowsOnly) {
    // Two rows down, a row at a time (the system's list takes a thumb's
    // position from its scroll bar, not from the message).
    UserInput::scroll(list->m_hWnd, WM_VSCROLL, SB_LINEDOWN);
    UserInput::scroll(list->m_hWnd, WM_VSCROLL, SB_LINEDOWN);
    ASSERT_EQ(list->GetTopIndex(), 2);
    const struct {
        POINT point;
        int row;
        int column;
    } cases[] = {
        {{5, header + 1}, 2, 0},
        {{200, header + 5 * rowHeight - 1}, 6, 2},
        {{200, header + 5 * rowHeight + 1}, 7, 2},  // the row partly shown
        {{250, header + 1}, -1, 0},
        {{5, header - 1}, -1, 0},
    };
    for (const auto& c : cases) {
        CPoint point(c.point);
        int column = -5;
        EXPECT_EQ(list->HitTestEx(point, &column), c.row) << c.point.x << "," << c.point.y;
        EXPECT_EQ(column, c.column) << c.point.x << "," << c.point.y;
        EXPECT_EQ(list->HitTestEx(point, nullptr), c.row);
    }
}

TEST_F(ListCtrlTest, HitTestExInOtherViewsIsTheControlsOwn) {
    for (DWORD view : {LVS_ICON, LVS_SMALLICON, LVS_LIST}) {
        SetWindowLongW(list->m_hWnd, GWL_STYLE,
                       static_cast<LONG>((list->GetStyle() & ~LVS_TYPEMASK) | view));
        // A point on row 5's label, inside its bounds (the system's label in
        // icon view reaches below them).
        CRect bounds;
        CRect label;
        list->GetItemRect(5, &bounds, LVIR_BOUNDS);
        list->GetItemRect(5, &label, LVIR_LABEL);
        const CRect on(std::max(bounds.left, label.left), std::max(bounds.top, label.top),
                       std::min(bounds.right, label.right), std::min(bounds.bottom, label.bottom));
        CPoint point((on.left + on.right) / 2, (on.top + on.bottom) / 2);
        int column = -5;
        EXPECT_EQ(list->HitTestEx(point, &column), 5) << view;
        EXPECT_EQ(column, 0);
        RECT client{};
        list->GetClientRect(&client);
        CPoint outside(client.right - 1, client.bottom - 1);
        EXPECT_EQ(list->HitTestEx(outside, &column), list->HitTest(outside)) << view;
    }
}

TEST_F(ListCtrlTest, EditingTheRowAfterTheLastAddsANumberedRow) {
    gxListCtrl custom(L"New row");
    makeList(custom, {60, 80, 100}, 2);
    custom.SetItemText(1, 1, L"1009");
    CEdit* edit = custom.EditSubItem(2, 0);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(custom.GetItemCount(), 3);
    EXPECT_EQ(custom.GetItemText(2, 0), CString(L"New row"));
    EXPECT_EQ(custom.GetItemText(2, 1), CString(L"100a"));
    EXPECT_EQ(GetFocus(), edit->m_hWnd);
    EXPECT_EQ(custom.GetColumnWidth(2), clientWidth(custom) - 140) << "column 2 fills the list";
}

// The number is read as far as it makes sense: leading blanks, a sign and 0x are accepted, and
// reading stops at the first character that is no hexadecimal digit, so 12g counts as 12. Text
// without a number counts as 0 and gives 1. The arithmetic wraps at 32 bits: -2 is fffffffe, which
// gives ffffffff, while 100000000 is too large, is taken as ffffffff and gives 0.
TEST_F(ListCtrlTest, AddedRowsCountOnInHexadecimal) {
    const struct {
        const wchar_t* previous;
        const wchar_t* number;
    } cases[] = {
        {L"1000", L"1001"}, {L"1009", L"100a"},   {L"ffffffff", L"0"},  {L"", L"1"},
        {L"zz", L"1"},      {L"  0x1f", L"20"},   {L"12g", L"13"},      {L"+a", L"b"},
        {L"-1", L"0"},      {L"-2", L"ffffffff"}, {L"100000000", L"0"}, {L"- 1", L"1"},
    };
    for (const auto& c : cases) {
        list->DeleteAllItems();
        list->InsertItem(0, L"x");
        list->SetItemText(0, 1, c.previous);
        EXPECT_EQ(list->InsertItemEx(1), 1);
        EXPECT_EQ(cell(1, 1), c.number) << "after \"" << std::wstring(c.previous) << '"';
        EXPECT_EQ(cell(1, 0), L"Some Text");
    }
    list->DeleteAllItems();
    // With no row before it to count on from, the first row starts at 1000.
    EXPECT_EQ(list->InsertItemEx(0), 0);
    EXPECT_EQ(cell(0, 1), L"1000");
}

TEST_F(ListCtrlTest, InsertingInsideTheListNumbersTheRowBefore) {
    // The new row goes in after the given index, hence 3, while the number is written to the given
    // row 2. Row 1 holds r1c1, which reads as 0, so row 2's text is replaced by 1.
    EXPECT_EQ(list->InsertItemEx(2), 3);
    EXPECT_EQ(list->GetItemCount(), 9);
    EXPECT_EQ(cell(3, 0), L"Some Text");
    EXPECT_EQ(cell(3, 1), L"") << "the new row gets no number";
    EXPECT_EQ(cell(2, 1), L"1") << "row 2 is numbered after row 1, which holds no number";
}

TEST_F(ListCtrlTest, ARefusedRowStillNumbersAndSizes) {
#if defined(_WIN32)
    GTEST_SKIP() << "the system's list-view has no row limit that a test can lower";
#else
    list->SetItemText(1, 1, L"41");
    list->SetColumnWidth(2, 10);
    ListViewLimits::setMaxRows(8);
    EXPECT_EQ(list->InsertItemEx(2), -1);
    EXPECT_EQ(list->GetItemCount(), 8);
    EXPECT_EQ(cell(2, 1), L"42");
    EXPECT_EQ(list->GetColumnWidth(2), clientWidth(*list) - 140);

    // The box cannot open past the last row either; the open one stays.
    list->EditSubItem(7, 1);
    Box before{};
    ASSERT_TRUE(box(&before));
    UserInput::press(VK_DOWN);
    Box after{};
    ASSERT_TRUE(box(&after));
    EXPECT_EQ(after.window, before.window);
    EXPECT_EQ(list->GetItemCount(), 8);
#endif
}

// The box is deleted whether its window never came (deleted by EditSubItem) or
// came and went while being created (it deletes itself); the sanitizer build's
// leak check sees the rest.
TEST_F(ListCtrlTest, ABoxThatCannotBeCreatedLeavesTheOpenOneInPlace) {
#if defined(_WIN32)
    GTEST_SKIP() << "the system's window creation has no fault sites";
#endif
    for (const char* site : {"window.create", "window.edit.create"}) {
        ASSERT_NE(list->EditSubItem(1, 1), nullptr);
        Box before{};
        ASSERT_TRUE(box(&before));
        FaultSites::failAt(site, 1);
        EXPECT_EQ(list->EditSubItem(2, 1), nullptr) << site;
        EXPECT_TRUE(FaultSites::anyFired()) << site;
        FaultSites::reset();
        Box after{};
        ASSERT_TRUE(box(&after)) << site;
        EXPECT_EQ(after.window, before.window) << site;
        EXPECT_EQ(GetDlgItem(list->m_hWnd, 1001), before.window) << "no second box";
        EXPECT_TRUE(parent.records.empty()) << site;
        UserInput::press(VK_DOWN);
        EXPECT_EQ(boxCell(), (Cell{2, 1})) << "and the box moves on afterwards";
        SetFocus(list->m_hWnd);
        parent.records.clear();
    }
}

TEST_F(ListCtrlTest, NarrowColumnsAndMissingColumnsOpenNothing) {
    // The box starts 4 pixels inside its column, so a column must be at least 5 pixels wide to get
    // one.
    const struct {
        int width;
        bool opens;
    } widths[] = {{0, false}, {4, false}, {5, true}, {6, true}};
    for (const auto& w : widths) {
        list->SetColumnWidth(1, w.width);
        EXPECT_EQ(list->EditSubItem(1, 1) != nullptr, w.opens) << w.width;
    }
    // The last width tried did open a box, which has to be closed before the final check that
    // there is none.
    SetFocus(list->m_hWnd);
    EXPECT_EQ(list->EditSubItem(1, 3), nullptr);
    EXPECT_EQ(list->EditSubItem(1, -1), nullptr);
    Box open{};
    EXPECT_FALSE(box(&open));
}

// A key, the modifiers held, and where the box goes.
struct NavigationCase {
    int row;
    int column;
    int key;  // a virtual key, pressed through the queue
    unsigned modifiers;
    int toRow;  // -1: no box; the same cell when unchanged
    int toColumn;
    int rows;  // rows afterwards
};

TEST_F(ListCtrlTest, KeysMoveTheBoxAsTheNavigationTableSays) {
    const unsigned shift = UserInput::shift;
    const unsigned control = UserInput::control;
    // Tab runs through columns 0 to 2 and on to the next row, and Enter goes to column 0 of the
    // next row; both add a row after the last, as Down does. Page keys move by the 5 rows of a
    // page and stop at the ends: from row 1 to 6, but from row 5 only to 7. Home and End move the
    // box only with Control held, and keep its column.
    const NavigationCase cases[] = {
        {1, 0, VK_TAB, 0, 1, 1, 8},        {1, 1, VK_TAB, 0, 1, 2, 8},
        {1, 2, VK_TAB, 0, 2, 0, 8},        {7, 2, VK_TAB, 0, 8, 0, 9},
        {1, 1, VK_TAB, shift, 1, 0, 8},    {1, 0, VK_TAB, shift, 0, 2, 8},
        {0, 0, VK_TAB, shift, 0, 0, 8},    {3, 1, VK_UP, 0, 2, 1, 8},
        {0, 1, VK_UP, 0, 0, 1, 8},         {3, 1, VK_DOWN, 0, 4, 1, 8},
        {7, 1, VK_DOWN, 0, 8, 1, 9},       {2, 1, VK_RETURN, 0, 3, 0, 8},
        {7, 2, VK_RETURN, 0, 8, 0, 9},     {2, 1, VK_END, control, 7, 1, 8},
        {6, 2, VK_HOME, control, 0, 2, 8}, {2, 1, VK_END, 0, 2, 1, 8},
        {2, 1, VK_HOME, 0, 2, 1, 8},       {1, 0, VK_NEXT, 0, 6, 0, 8},
        {5, 0, VK_NEXT, 0, 7, 0, 8},       {6, 1, VK_PRIOR, 0, 1, 1, 8},
        {3, 1, VK_PRIOR, 0, 0, 1, 8},      {2, 1, VK_ESCAPE, 0, -1, 0, 8},
        {2, 1, VK_LEFT, 0, 2, 1, 8},       {2, 1, VK_DELETE, 0, 2, 1, 8},
    };
    for (const auto& c : cases) {
        // A case may add a row, so each one gets a fresh list of 8.
        TearDown();
        SetUp();
        ASSERT_NE(list->EditSubItem(c.row, c.column), nullptr);
        Box before{};
        ASSERT_TRUE(box(&before));
        UserInput::press(c.key, c.modifiers);
        // The position of the case in the table; it works because c refers to the element itself
        // and is not a copy.
        const auto index = &c - cases;
        Box after{};
        const bool open = box(&after);
        ASSERT_EQ(open, c.toRow >= 0) << "case " << index;
        if (open) {
            EXPECT_EQ(boxCell(), (Cell{c.toRow, c.toColumn})) << "case " << index;
            const bool moved = c.toRow != c.row || c.toColumn != c.column;
            // A move opens a new window for the new cell, while a key that leads nowhere keeps the
            // very same one.
            EXPECT_EQ(after.window == before.window, !moved) << "case " << index;
            if (moved) {
                EXPECT_FALSE(IsWindow(before.window)) << "one box at a time";
            }
        } else {
            EXPECT_EQ(GetFocus(), list->m_hWnd);
        }
        EXPECT_EQ(list->GetItemCount(), c.rows) << "case " << index;
    }
}

TEST_F(ListCtrlTest, TabVisitsColumnsZeroToTwoOnly) {
    gxListCtrl two;
    makeList(two, {60, 80}, 3);
    CEdit* edit = two.EditSubItem(1, 1);
    ASSERT_NE(edit, nullptr);
    HWND window = edit->m_hWnd;
    UserInput::press(VK_TAB);
    EXPECT_EQ(GetFocus(), window) << "column 2 does not exist: the box stays";
    // Both local lists are made with the same parent and control id, so the first is removed
    // before the second is created.
    two.DestroyWindow();

    gxListCtrl five;
    makeList(five, {40, 40, 40, 40, 40}, 3);
    ASSERT_NE(five.EditSubItem(1, 2), nullptr);
    UserInput::press(VK_TAB);
    RECT rect{};
    // Measured by hand, since the fixture's box helper looks only at the fixture's own list.
    GetWindowRect(GetFocus(), &rect);
    MapWindowPoints(nullptr, five.m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_EQ(CRect(rect), CRect(4, header + 2 * rowHeight, 41, header + 3 * rowHeight))
        << "column 0 of the next row, never column 3";
}

TEST_F(ListCtrlTest, EnterWritesTheTextAndTellsTheParentTwice) {
    clickCell(2, 1);
    UserInput::type(L"xy");
    UserInput::press(VK_RETURN);
    EXPECT_EQ(cell(2, 1), L"xy");
    EXPECT_EQ(boxCell(), (Cell{3, 0}));
    // Enter reports the same cell and text twice, whereas leaving a cell by Tab or a click reports
    // it once.
    ASSERT_EQ(parent.records.size(), 2u);
    for (const Record& record : parent.records) {
        EXPECT_EQ(record.code, LVN_ENDLABELEDITW);
        EXPECT_EQ(record.from, list->m_hWnd);
        // The header carries the id of the box although the window handle is the list's; the
        // list's own id comes in wParam.
        EXPECT_EQ(record.id, 1001u);
        EXPECT_EQ(record.wParam, static_cast<WPARAM>(listId));
        EXPECT_EQ(record.mask, LVIF_TEXT);
        EXPECT_EQ(record.item, 2);
        EXPECT_EQ(record.subItem, 1);
        EXPECT_TRUE(record.hasText);
        EXPECT_EQ(record.text, L"xy");
        EXPECT_EQ(record.length, 2);
    }
}

TEST_F(ListCtrlTest, EscapeLeavesTheCellAsItWas) {
    clickCell(4, 2);
    UserInput::type(L"abc");
    UserInput::press(VK_ESCAPE);
    EXPECT_EQ(cell(4, 2), L"r4c2");
    Box open{};
    EXPECT_FALSE(box(&open));
    EXPECT_EQ(GetFocus(), list->m_hWnd);
    ASSERT_EQ(parent.records.size(), 1u);
    // A null text marks the edit as cancelled, and the list then leaves the cell unchanged.
    EXPECT_FALSE(parent.records[0].hasText);
    EXPECT_EQ(parent.records[0].length, 3) << "the box's text length, though the text is null";
}

TEST_F(ListCtrlTest, MovingOnWritesEachCellOnce) {
    clickCell(1, 0);
    UserInput::type(L"A");
    UserInput::press(VK_TAB);
    UserInput::type(L"B");
    UserInput::press(VK_TAB, UserInput::shift);
    UserInput::type(L"C");
    clickCell(4, 2);
    EXPECT_EQ(cell(1, 0), L"C");
    EXPECT_EQ(cell(1, 1), L"B");
    std::vector<std::wstring> texts;
    for (const Record& record : parent.records) {
        texts.push_back(std::to_wstring(record.item) + L"," + std::to_wstring(record.subItem) +
                        L"=" + record.text);
    }
    const std::vector<std::wstring> expected{L"1,0=A", L"1,1=B", L"1,0=C"};
    EXPECT_EQ(texts, expected);
}

TEST_F(ListCtrlTest, ScrollingWhileABoxIsOpenWritesItBack) {
    for (UINT message : {WM_VSCROLL, WM_HSCROLL}) {
        clickCell(1, 1);
        UserInput::type(L"q");
        UserInput::scroll(list->m_hWnd, message, SB_LINEDOWN);
        Box open{};
        EXPECT_FALSE(box(&open));
        EXPECT_EQ(GetFocus(), list->m_hWnd);
        EXPECT_EQ(cell(1, 1), L"q");
        cell(1, 1);
        list->SetItemText(1, 1, L"r1c1");
        UserInput::scroll(list->m_hWnd, message, SB_LINEUP);
    }
    EXPECT_EQ(parent.records.size(), 2u);
}

// The box's width is the extent of its text in the list's font, as the system
// measures it, and 5 pixels more, but never less than the column gives it
// (57 pixels here), never narrower than before, and never past the list's
// client edge. (With the stand-in's font of 8 pixels a character, the steps
// are 57, 61, 93, 93 and the edge.)
TEST_F(ListCtrlTest, TypingWidensTheBoxUpToTheListsEdge) {
    const std::wstring steps[] = {
        L"abcdef", L"g", L"中文", L"\b\b\b\b",
        L"01234567890123456789012345678901234567890123456789012345678901234567890123456789"};
    clickCell(3, 0);
    std::wstring text;  // typing replaces the selected text of the cell
    int width = 57;
    for (const std::wstring& step : steps) {
        UserInput::type(step.c_str());
        for (wchar_t c : step) {
            if (c == L'\b') {
                text.pop_back();
            } else {
                text += c;
            }
        }
        width = std::max(width, std::min(extentInListFont(text) + 5, clientWidth(*list) - 4));
        Box open{};
        ASSERT_TRUE(box(&open));
        EXPECT_EQ(open.text, text);
        EXPECT_EQ(open.rect.Width(), width) << step;
        EXPECT_EQ(open.rect.left, 4);
        EXPECT_EQ(open.rect.top, header + 3 * rowHeight);
        EXPECT_EQ(open.rect.Height(), rowHeight);
    }
    EXPECT_EQ(width, clientWidth(*list) - 4) << "the last step reaches the edge";
}

TEST_F(ListCtrlTest, KeysWithoutABoxChangeNothing) {
    SetFocus(list->m_hWnd);
    // Down and Enter are among these because with a box open they could add a row; without one the
    // list must keep its 8.
    const int keys[] = {VK_TAB, VK_RETURN, VK_DOWN, VK_UP, VK_NEXT, VK_PRIOR, VK_ESCAPE, 'A'};
    for (int key : keys) {
        UserInput::press(key);
        UserInput::press(key, UserInput::control | UserInput::shift);
    }
    EXPECT_EQ(list->GetItemCount(), 8);
    EXPECT_EQ(GetFocus(), list->m_hWnd);
    EXPECT_TRUE(parent.records.empty());
}

TEST_F(ListCtrlTest, AListWithoutColumnsOpensNothing) {
    list->DestroyWindow();  // it would lie over the other list
    gxListCtrl bare;
    makeList(bare, {}, 3);
    UserInput::click(bare.m_hWnd, 5, header + 1);
    EXPECT_EQ(GetFocus(), bare.m_hWnd);
    CPoint point(0, header + 1);
    int column = -5;
    EXPECT_EQ(bare.HitTestEx(point, &column), -1);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(bare.EditSubItem(0, 0), nullptr);
    EXPECT_EQ(bare.GetItemCount(), 3);
}

TEST_F(ListCtrlTest, RowsOutOfRangeOpenNothing) {
    SetFocus(list->m_hWnd);
    // A row before the first: InsertItemEx(-1) adds a row at the top, which is
    // still not row -1.
    EXPECT_EQ(list->EditSubItem(-1, 0), nullptr);
    EXPECT_EQ(list->GetItemCount(), 9);
    EXPECT_EQ(cell(0, 0), L"Some Text");
    // A row beyond the next: the added row is appended, unnumbered, elsewhere.
    EXPECT_EQ(list->EditSubItem(20, 0), nullptr);
    EXPECT_EQ(list->GetItemCount(), 10);
    EXPECT_EQ(cell(9, 0), L"Some Text");
    EXPECT_EQ(cell(9, 1), L"");
    EXPECT_EQ(GetFocus(), list->m_hWnd);
}

TEST_F(ListCtrlTest, AParentThatKeepsTheNotificationKeepsTheText) {
    // The parent now records the notification but does not hand it back, so the step that writes
    // the cell never happens.
    parent.reflect = false;
    clickCell(1, 1);
    UserInput::type(L"kept");
    UserInput::press(VK_RETURN);
    EXPECT_EQ(cell(1, 1), L"r1c1");
    ASSERT_EQ(parent.records.size(), 2u);
    EXPECT_EQ(parent.records[0].text, L"kept");
}

// A column whose left edge lies outside the client area (300 pixels wide) is
// scrolled into view: all of it when it fits, else its left edge to 0. One
// whose left edge shows stays where it is.
TEST_F(ListCtrlTest, EditingAColumnOutOfViewScrollsItIntoView) {
    const struct {
        std::vector<int> widths;
        bool scrolledRight;  // to the end, before the edit
        int column;
        int rowLeft;  // afterwards
        int boxLeft;
        int boxRight;
    } cases[] = {
        {{200, 200, 200}, false, 2, -300, 104, 300},  // its right edge to the client's
        {{200, 100, 250}, false, 2, -250, 54, 300},   // its left edge on the client's right edge
        {{300, 400, 50}, false, 1, -300, 4, 300},     // wider than the client area
        {{200, 200, 200}, true, 0, 0, 4, 201},        // left of the client area
        {{200, 200, 200}, false, 1, 0, 204, 300},     // partly shown: no scroll
    };
    for (const auto& c : cases) {
        const auto index = &c - cases;
        gxListCtrl wide;
        makeList(wide, c.widths, 3);
        if (c.scrolledRight) UserInput::scroll(wide.m_hWnd, WM_HSCROLL, SB_RIGHT);
        CEdit* edit = wide.EditSubItem(1, c.column);
        ASSERT_NE(edit, nullptr) << "case " << index;
        RECT row{};
        wide.GetItemRect(0, &row, LVIR_BOUNDS);
        EXPECT_EQ(row.left, c.rowLeft) << "case " << index;
        RECT rect{};
        GetWindowRect(edit->m_hWnd, &rect);
        MapWindowPoints(nullptr, wide.m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
        EXPECT_EQ(CRect(rect),
                  CRect(c.boxLeft, header + rowHeight, c.boxRight, header + 2 * rowHeight))
            << "case " << index;
    }
}

TEST_F(ListCtrlTest, ResizeFillsTheParentsCorner) {
    // Moved away from the corner and made small first, so that both the position and the size must
    // come from Resize.
    list->MoveWindow(10, 10, 50, 50);
    // Clears the pending repaint, so the update area found below is the one Resize asked for.
    ValidateRect(list->m_hWnd, nullptr);
    list->Resize(360, 200);
    RECT rect{};
    GetWindowRect(list->m_hWnd, &rect);
    RECT frame{};
    GetWindowRect(parent.m_hWnd, &frame);
    EXPECT_EQ(rect.left, frame.left);
    EXPECT_EQ(rect.top, frame.top);
    EXPECT_EQ(rect.right - rect.left, 360);
    EXPECT_EQ(rect.bottom - rect.top, 200);
    RECT update{};
    EXPECT_TRUE(GetUpdateRect(list->m_hWnd, &update, FALSE));
    EXPECT_EQ(CRect(update), CRect(0, 0, 360, 200));
    // Column 2 takes what columns 0 and 1 leave of the new width: 360 - 140 = 220.
    EXPECT_EQ(list->GetColumnWidth(2), 360 - 140);
}

// The box deletes itself; whatever ends the list, no box outlives it.
TEST_F(ListCtrlTest, DestroyingTheListWhileABoxIsOpenLeavesNothingBehind) {
    const int ways = 3;
    for (int way = 0; way < ways; ++way) {
        TearDown();
        SetUp();
        clickCell(2, 1);
        UserInput::type(L"last");
        Box open{};
        ASSERT_TRUE(box(&open));
        HWND listWindow = list->m_hWnd;
        if (way == 0) list->DestroyWindow();
        if (way == 1) list.reset();
        if (way == 2) parent.DestroyWindow();
        EXPECT_FALSE(IsWindow(open.window)) << way;
        EXPECT_FALSE(IsWindow(listWindow)) << way;
#if !defined(_WIN32)
        // The stand-in first moves the focus from a window being destroyed,
        // to the parent when it lives on, so the box ends as on losing the
        // focus. Wine's user32 takes the focus away without telling the box:
        // there it ends without its record.
        EXPECT_EQ(GetFocus(), way == 2 ? nullptr : parent.m_hWnd) << way;
        ASSERT_EQ(parent.records.size(), 1u) << way;
        EXPECT_EQ(parent.records[0].text, L"last");
#endif
        UserInput::press(VK_DOWN);
    }
}

}  // namespace
