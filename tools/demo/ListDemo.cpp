/*
 * Drives an editable list control through scripted mouse, keyboard and scroll input and prints
 * what a user would see after each action. showListEditing builds a parent window and a
 * three-column list inside it, then alternates simulated input with calls to step. Each step draws
 * the list's current state as text, followed by the end-of-edit records the parent has gathered
 * since the step before. The script is one continuous session: a box opened or a row added by one
 * action is the starting point of the next, so the order of the actions matters.
 */
#include "ListDemo.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "CRect.h"
#include "CWnd.h"
#include "UserInput.h"
#include "gxListCtrl.h"

namespace {

// Clicks are aimed with these sizes, so they have to agree with the layout the list really has.
constexpr int header = 24;
constexpr int rowHeight = 20;
constexpr int advance = 8;  // pixels per character of the stock font
constexpr int columnWidths[] = {96, 64, 120};

// The window that holds the list: keeps a line for each end-of-edit record
// it gets, then hands the record back to the list.
class DemoFrame : public CWnd {
  public:
    std::vector<std::wstring> records;

  protected:
    // The notification is read as NMLVDISPINFOW, but beyond its leading hdr only once the code
    // shows that it is one. The text is copied into the record, so nothing points into the message
    // afterwards.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        const auto* info = reinterpret_cast<const NMLVDISPINFOW*>(lParam);
        if (info->hdr.code == LVN_ENDLABELEDITW) {
            std::wstring line = L"  parent got: row " + std::to_wstring(info->item.iItem) +
                                L", column " + std::to_wstring(info->item.iSubItem);
            line += info->item.pszText != nullptr
                        ? L", text \"" + std::wstring(info->item.pszText) + L"\""
                        : std::wstring(L", no text (cancelled)");
            records.push_back(line);
        }
        return CWnd::OnNotify(wParam, lParam, result);
    }
};

// Writes text into line from character position from, cut at position to.
void put(std::wstring& line, int from, int to, const std::wstring& text) {
    for (int i = 0; from + i < to && from + i < static_cast<int>(line.size()); ++i) {
        line[static_cast<std::size_t>(from + i)] =
            i < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(i)] : L' ';
    }
}

// The visible rows as a grid, a character for every 8 pixels, each cell
// starting with '|'; the open box is drawn over them as [text], as wide as it
// is.
void draw(gxListCtrl& list) {
    HWND box = GetFocus();
    RECT boxRect{};
    std::wstring boxText;
    // Focus alone does not mean an open box, since the list itself may have it; the focused window
    // must be a child of the list.
    const bool open = box != nullptr && GetParent(box) == list.m_hWnd;
    if (open) {
        GetWindowRect(box, &boxRect);
        // GetWindowRect gives screen coordinates, while the row bounds below are relative to the
        // list. The RECT is converted as two points, its corners.
        MapWindowPoints(nullptr, list.m_hWnd, reinterpret_cast<POINT*>(&boxRect), 2);
        wchar_t buffer[128];
        boxText.assign(buffer, static_cast<std::size_t>(GetWindowTextW(box, buffer, 128)));
    }
    RECT client{};
    list.GetClientRect(&client);
    const int top = list.GetTopIndex();
    // A short list may have fewer items than fit on a page, so the item count also limits the
    // loop.
    const int last = std::min(list.GetItemCount(), top + list.GetCountPerPage());
    for (int row = top; row < last; ++row) {
        std::wstring line(static_cast<std::size_t>(client.right / advance), L' ');
        RECT bounds{};
        list.GetItemRect(row, &bounds, LVIR_BOUNDS);
        for (int column = 0, left = bounds.left; column < 3; ++column) {
            const int right = left + list.GetColumnWidth(column);
            // With no horizontal scroll, column 1 spans pixels 96 to 160, thus characters 12 to
            // 19: the bar and up to seven characters of text.
            put(line, left / advance, right / advance,
                L"|" + std::wstring(list.GetItemText(row, column).GetString()));
            left = right;
        }
        // The box belongs to the row whose top edge it shares. It is drawn after the cells so that
        // it covers them, and a text too long for it loses its closing bracket.
        if (open && boxRect.top == bounds.top) {
            put(line, boxRect.left / advance, boxRect.right / advance, L"[" + boxText + L"]");
        }
        std::printf("  %ls  row %d\n", line.c_str(), row);
    }
    if (!open) std::printf("  (no box open)\n");
}

void step(gxListCtrl& list, DemoFrame& frame, const char* what) {
    std::printf("\n%s\n", what);
    draw(list);
    for (const std::wstring& record : frame.records) std::printf("%ls\n", record.c_str());
    // Emptied so that the next step prints just the records its own action caused.
    frame.records.clear();
}

// Aims at the middle of the column, 5 pixels below the row's top. With row 0 at the top, row 1,
// column 2 gives x = 60 + 96 + 64 = 220 and y = 24 + 20 + 5 = 49. The row has to be in view.
void clickCell(gxListCtrl& list, int row, int column) {
    int x = columnWidths[column] / 2;
    for (int c = 0; c < column; ++c) x += columnWidths[c];
    UserInput::click(list.m_hWnd, x, header + (row - list.GetTopIndex()) * rowHeight + 5);
}

}  // namespace

void showListEditing() {
    WNDCLASSW frameClass{};
    frameClass.lpfnWndProc = DefWindowProcW;
    frameClass.lpszClassName = L"DemoFrame";
    RegisterClassW(&frameClass);
    // Declared before the list, so the list, its child, is destroyed first.
    DemoFrame frame;
    frame.CreateEx(0, L"DemoFrame", L"", 0, 0, 0, 400, 300, nullptr, nullptr);
    gxListCtrl list(L"new part");
    list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_EDITLABELS,
                CRect(0, 0, 280, header + 3 * rowHeight), &frame, 10);
    const wchar_t* headings[] = {L"Part", L"Number", L"Note"};
    for (int column = 0; column < 3; ++column) {
        list.InsertColumn(column, headings[column], LVCFMT_LEFT, columnWidths[column]);
    }
    const wchar_t* parts[] = {L"bolt", L"nut", L"washer"};
    for (int row = 0; row < 3; ++row) {
        list.InsertItem(row, parts[row]);
        // Column 2 gets no text, so the first box opens on an empty cell.
        list.SetItemText(row, 1, std::to_wstring(1000 + row).c_str());
    }

    std::printf("An editable list of three columns, a user at work (rows per page: %d):\n",
                list.GetCountPerPage());
    step(list, frame, "At the start:");
    clickCell(list, 1, 2);
    step(list, frame, "A click on row 1, column 2 opens a box over it:");
    UserInput::type(L"M8 zinc");
    step(list, frame, "Typing \"M8 zinc\" replaces the selected text:");
    UserInput::press(VK_TAB);
    step(list, frame, "Tab from column 2 closes the box and opens row 2, column 0:");
    UserInput::press(VK_TAB, UserInput::shift);
    step(list, frame, "Shift+Tab goes back to row 1, column 2:");
    clickCell(list, 2, 0);
    UserInput::type(L"spring washer");
    step(list, frame, "A click on the last row and typing widen the box:");
    UserInput::press(VK_RETURN);
    step(list, frame,
         "Enter past the last row writes the text and adds a numbered row; the parent gets the\n"
         "record twice, as the control sends it after Enter: once for the key, once more when\n"
         "the box on the new row takes the focus and the old box closes:");
    UserInput::type(L"pin");
    UserInput::press(VK_ESCAPE);
    step(list, frame, "Typing \"pin\", then Escape: the cell keeps its text:");
    // Back to the top so that row 1 is in view for the click: with row 2 on top, its y would be 24
    // - 20 + 5 = 9, inside the header.
    UserInput::scroll(list.m_hWnd, WM_VSCROLL, SB_TOP);
    clickCell(list, 1, 1);
    UserInput::type(L"2001");
    step(list, frame, "A box on row 1, column 1 with \"2001\" typed:");
    UserInput::scroll(list.m_hWnd, WM_VSCROLL, SB_LINEDOWN);
    step(list, frame, "Scrolling down a line writes the box's text back and closes it:");
}
