/*
 * Runs a list control over an in-memory model of columns, rows, scroll position and font.
 * listViewProc owns the life of that model, handles window, mouse and scroll messages, and passes
 * the rest to listMessage. Drawing positions and hit tests both come from a Layout, built afresh
 * from the window as it is, so they agree. Mouse presses change row states through changeRow,
 * which notifies the parent on the way; the parent may remove rows or destroy the list, so that
 * path carries the window handle and looks the state up again after each notification.
 */
#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "ControlProcs.h"
#include "ControlStates.h"
#include "FontMetrics.h"
#include "ListViewApi.h"
#include "ListViewLimits.h"
#include "WindowApi.h"
#include "WindowMessages.h"

// The list-view control and its header. State lives beside the window, keyed
// by its handle, from WM_NCCREATE to WM_NCDESTROY.

namespace {

constexpr int iconCell = 64;
constexpr int smallCellWidth = 128;
// Added to the widest text of a column an autosize request fits it to.
constexpr int textMargin = 12;
constexpr int lineScroll = 8;
// Between a row's left edge and its label, in report view.
constexpr int labelIndent = 2;

// One limit for all lists. It is tested when a row is inserted, so lowering it removes no rows
// that are already there.
int maxRowsAccepted = ListViewLimits::defaultMaxRows;

struct Column {
    int format;
    int width;
    std::wstring text;
};

// A row may hold fewer cells than the list has columns; cellText reads the missing ones as empty.
// The state sits in the row, so it moves along when rows are inserted or removed above.
struct Row {
    std::vector<std::wstring> cells;
    UINT state = 0;
};

struct ListState {
    std::vector<Column> columns;
    std::vector<Row> rows;
    int top = 0;      // first visible row (report view)
    int scrollX = 0;  // pixels scrolled right (report view)
    HFONT font = nullptr;
    HWND header = nullptr;
    bool pressed = false;  // the left button went down on the control
};

// Never destroyed, like all the window system's state: a window may go during
// static clean-up.
ControlStates<ListState>& lists() {
    static auto* instance = new ControlStates<ListState>;
    return *instance;
}

ListState* stateOf(HWND list) {
    return lists().find(list);
}

// Sizes of one list, worked out from its style, font and client area.
struct Layout {
    DWORD view;
    int rowHeight;
    int headerHeight;
    int clientWidth;
    int clientHeight;

    // With the stock font, 16 high, a row is 20 and the header 24 pixels high. The row height is a
    // divisor in the functions below, so it must stay above zero. The client area starts at 0, 0,
    // so its right and bottom are its width and height.
    Layout(HWND list, const ListState& state) {
        view = static_cast<DWORD>(GetWindowLongW(list, GWL_STYLE)) & LVS_TYPEMASK;
        const FontMetrics metrics = fontMetrics(state.font);
        rowHeight = metrics.height + 4;
        headerHeight = view == LVS_REPORT ? metrics.height + 8 : 0;
        RECT client{};
        GetClientRect(list, &client);
        clientWidth = client.right;
        clientHeight = client.bottom;
    }

    bool report() const { return view == LVS_REPORT; }
    int cellWidth() const { return view == LVS_ICON ? iconCell : smallCellWidth; }
    int cellHeight() const { return view == LVS_ICON ? iconCell : rowHeight; }
    // Rows that fit wholly below the header.
    int rowsPerPage() const { return std::max(0, clientHeight - headerHeight) / rowHeight; }
    // Rows of which some part shows.
    int rowsShown() const {
        // Rounds up where rowsPerPage rounds down: with 106 pixels below the header and rows of
        // 20, five fit wholly and six show.
        return (std::max(0, clientHeight - headerHeight) + rowHeight - 1) / rowHeight;
    }
    // At least one, as itemRect divides by it even when the client area is narrower than a cell.
    int cellsPerLine() const { return std::max(1, clientWidth / cellWidth()); }
    int linesPerColumn() const { return std::max(1, clientHeight / cellHeight()); }
};

int count(const ListState& state) {
    return static_cast<int>(state.rows.size());
}

bool validRow(const ListState& state, int row) {
    return row >= 0 && row < count(state);
}

int totalWidth(const ListState& state) {
    int width = 0;
    for (const auto& column : state.columns) width += column.width;
    return width;
}

// Rows that fit wholly in the view.
int perPage(const Layout& layout) {
    if (layout.report()) return layout.rowsPerPage();
    const int across = std::max(1, layout.clientWidth / layout.cellWidth());
    const int down = std::max(1, layout.clientHeight / layout.cellHeight());
    return across * down;
}

// Brings both scroll positions back into range; code that moves them or removes rows calls this
// afterwards. With 30 rows and 10 to a page, top ends at 20 at most. When everything fits, both
// limits are 0.
void clampScroll(ListState& state, const Layout& layout) {
    const int maxTop = std::max(0, count(state) - layout.rowsPerPage());
    state.top = std::clamp(state.top, 0, maxTop);
    const int maxX = std::max(0, totalWidth(state) - layout.clientWidth);
    state.scrollX = std::clamp(state.scrollX, 0, maxX);
}

int firstColumnWidth(const ListState& state) {
    return state.columns.empty() ? 0 : state.columns.front().width;
}

// The report view's column under x (client coordinates), or -1.
int columnAt(const ListState& state, int x) {
    // Columns are laid out from the scrolled left edge, each owning its left pixel but not its
    // right one. With widths 100 and 50 and a scroll of 30, x = 70 is in column 1. A column of
    // width 0 is not found.
    int left = -state.scrollX;
    for (std::size_t column = 0; column < state.columns.size(); ++column) {
        const int width = state.columns[column].width;
        if (x >= left && x < left + width) return static_cast<int>(column);
        left += width;
    }
    return -1;
}

// The place of a row in client coordinates. The row is not checked against the count or the
// visible part: with top 3, a header of 24 and rows of 20, row 5 starts at 64, and row 2 at 4,
// behind the header.
RECT itemRect(const ListState& state, const Layout& layout, int row, int part = LVIR_BOUNDS) {
    if (layout.report()) {
        const int top = layout.headerHeight + (row - state.top) * layout.rowHeight;
        const int left = -state.scrollX;
        if (part == LVIR_LABEL) {
            const int right = left + firstColumnWidth(state);
            // The indent stops at the right edge, so a first column narrower than the indent gives
            // an empty rectangle and not one turned inside out.
            return {std::min(left + labelIndent, right), top, right, top + layout.rowHeight};
        }
        return {left, top, totalWidth(state) - state.scrollX, top + layout.rowHeight};
    }
    int column = 0;
    int line = 0;
    if (layout.view == LVS_LIST) {
        column = row / layout.linesPerColumn();
        line = row % layout.linesPerColumn();
    } else {
        column = row % layout.cellsPerLine();
        line = row / layout.cellsPerLine();
    }
    const int left = column * layout.cellWidth();
    const int top = line * layout.cellHeight();
    return {left, top, left + layout.cellWidth(), top + layout.cellHeight()};
}

// The reverse of itemRect: the row under a client point, or -1. Points outside the client area are
// refused first, because dividing a small negative coordinate would round to 0 and hit the first
// cell.
int hitTest(const ListState& state, const Layout& layout, POINT point) {
    if (point.x < 0 || point.y < 0 || point.x >= layout.clientWidth ||
        point.y >= layout.clientHeight) {
        return -1;
    }
    int row = -1;
    if (layout.report()) {
        // In report view just the first column counts as the item; a point in another column of
        // the same row gives -1. cellAt is the one that tells the other columns apart.
        if (point.y < layout.headerHeight || columnAt(state, point.x) != 0) return -1;
        row = state.top + (point.y - layout.headerHeight) / layout.rowHeight;
    } else if (layout.view == LVS_LIST) {
        row = (point.x / layout.cellWidth()) * layout.linesPerColumn() +
              point.y / layout.cellHeight();
        if (point.y / layout.cellHeight() >= layout.linesPerColumn()) return -1;
    } else {
        // The same for the strip right of the last whole cell, which would otherwise name the
        // first row of the next line.
        if (point.x / layout.cellWidth() >= layout.cellsPerLine()) return -1;
        row =
            (point.y / layout.cellHeight()) * layout.cellsPerLine() + point.x / layout.cellWidth();
    }
    return validRow(state, row) ? row : -1;
}

// The capacity counts the terminator: "Name" into a buffer of 4 copies "Nam" and reports 3.
// Without a usable buffer nothing is written and 0 is reported.
void copyText(const std::wstring& text, wchar_t* buffer, int capacity, int* copied) {
    *copied = 0;
    if (buffer == nullptr || capacity <= 0) return;
    *copied = std::min(capacity - 1, static_cast<int>(text.size()));
    std::copy_n(text.begin(), *copied, buffer);
    buffer[*copied] = L'\0';
}

// Answers by reference, so the result holds only until the rows or their cells change. A row or
// column that is not there gives the shared empty string.
const std::wstring& cellText(const ListState& state, int row, int column) {
    static const std::wstring empty;
    if (!validRow(state, row) || column < 0) return empty;
    const auto& cells = state.rows[static_cast<std::size_t>(row)].cells;
    return static_cast<std::size_t>(column) < cells.size() ? cells[static_cast<std::size_t>(column)]
                                                           : empty;
}

// An index past the end appends: 10 in a list of 3 rows becomes 3. The new row has its first cell
// and state 0, whatever state the item carries; the other cells come later through setItemText. No
// scroll clamp is needed, as one more row cannot lower the limit.
LRESULT insertItem(ListState& state, const LVITEMW* item) {
    if (item == nullptr || item->iItem < 0 || item->iSubItem != 0 ||
        count(state) >= maxRowsAccepted) {
        return -1;
    }
    const int index = std::min(item->iItem, count(state));
    Row row;
    row.cells.emplace_back((item->mask & LVIF_TEXT) != 0 && item->pszText != nullptr ? item->pszText
                                                                                     : L"");
    state.rows.insert(state.rows.begin() + index, std::move(row));
    return index;
}

LRESULT setItemText(ListState& state, int row, const LVITEMW* item) {
    // Column 0 can be set even while the list has no columns, since insertItem gives each row that
    // cell anyway.
    const int columns = std::max(1, static_cast<int>(state.columns.size()));
    if (item == nullptr || !validRow(state, row) || item->iSubItem < 0 ||
        item->iSubItem >= columns) {
        return FALSE;
    }
    auto& cells = state.rows[static_cast<std::size_t>(row)].cells;
    const auto column = static_cast<std::size_t>(item->iSubItem);
    // Cells are added only as far as the one being set, with empty text in between.
    if (cells.size() <= column) cells.resize(column + 1);
    cells[column] = item->pszText != nullptr ? item->pszText : L"";
    return TRUE;
}

LRESULT insertColumn(ListState& state, int index, const LVCOLUMNW* column) {
    if (column == nullptr || index < 0) return -1;
    index = std::min(index, static_cast<int>(state.columns.size()));
    Column added{
        (column->mask & LVCF_FMT) != 0 ? column->fmt : LVCFMT_LEFT,
        (column->mask & LVCF_WIDTH) != 0 ? std::max(0, column->cx) : 0,
        (column->mask & LVCF_TEXT) != 0 && column->pszText != nullptr ? column->pszText : L""};
    state.columns.insert(state.columns.begin() + index, std::move(added));
    // Cells at or after the new column move one to the right, so that they stay under their
    // headings. Rows too short to reach it are left alone: with the column put in at 1, a row of
    // two cells grows to three and a row of one cell stays as it is.
    for (auto& row : state.rows) {
        if (row.cells.size() > static_cast<std::size_t>(index)) {
            row.cells.insert(row.cells.begin() + index, std::wstring());
        }
    }
    return index;
}

// Fills only the fields that the caller's mask asks for; the text is cut to the caller's buffer.
LRESULT getColumn(const ListState& state, int index, LVCOLUMNW* column) {
    if (column == nullptr || index < 0 || index >= static_cast<int>(state.columns.size()))
        return FALSE;
    const Column& source = state.columns[static_cast<std::size_t>(index)];
    if ((column->mask & LVCF_FMT) != 0) column->fmt = source.format;
    if ((column->mask & LVCF_WIDTH) != 0) column->cx = source.width;
    if ((column->mask & LVCF_TEXT) != 0) {
        int copied = 0;
        copyText(source.text, column->pszText, column->cchTextMax, &copied);
    }
    return TRUE;
}

// The widest cell of the column plus the margin; with the header, the heading
// too, unless the column is the last, which takes what the others leave of
// the client area (-1 when they leave nothing).
int autosizeWidth(const ListState& state, const Layout& layout, int index, int request) {
    const auto& column = state.columns[static_cast<std::size_t>(index)];
    if (request == LVSCW_AUTOSIZE_USEHEADER &&
        index + 1 == static_cast<int>(state.columns.size())) {
        // With a client width of 300 and columns of 100, 80 and a last one of 50, the rest is 300
        // - (230 - 50) = 120. A rest of 0 is still a valid width.
        const int rest = layout.clientWidth - (totalWidth(state) - column.width);
        return rest >= 0 ? rest : -1;
    }
    const FontMetrics metrics = fontMetrics(state.font);
    int width = 0;
    if (request == LVSCW_AUTOSIZE_USEHEADER) {
        width = textWidth(metrics, column.text.c_str(), static_cast<int>(column.text.size()));
    }
    // Measures every row, so the cost grows with the list. A column without any text ends up as
    // wide as the margin.
    for (int row = 0; row < count(state); ++row) {
        const auto& text = cellText(state, row, index);
        width = std::max(width, textWidth(metrics, text.c_str(), static_cast<int>(text.size())));
    }
    return width + textMargin;
}

LRESULT setColumnWidth(ListState& state, const Layout& layout, int index, int width) {
    if (index < 0 || index >= static_cast<int>(state.columns.size())) return FALSE;
    // The two autosize requests are negative numbers, so they must be recognised before negative
    // widths are raised to 0 below. When no width can be worked out, the column keeps the one it
    // has.
    if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
        width = autosizeWidth(state, layout, index, width);
        if (width < 0) return FALSE;
    }
    state.columns[static_cast<std::size_t>(index)].width = std::max(0, width);
    return TRUE;
}

// Scrolls as little as needed to show the row; false only for a row that does not exist. With
// partialOk a row cut off at the bottom edge counts as visible. Views other than report do not
// scroll, so nothing moves there.
bool ensureVisible(ListState& state, const Layout& layout, int row, bool partialOk) {
    if (!validRow(state, row)) return false;
    if (!layout.report()) return true;
    const int fully = layout.rowsPerPage();
    const int shown = partialOk ? layout.rowsShown() : fully;
    if (row < state.top) {
        state.top = row;
    } else if (row >= state.top + shown) {
        // Makes the row the last whole one: for row 12 with five to a page, top becomes 8 and rows
        // 8 to 12 show. When not even one row fits, the row itself becomes the top.
        state.top = row - std::max(1, fully) + 1;
    }
    clampScroll(state, layout);
    return true;
}

// The cases may set a top outside the range and leave it to clampScroll at the end: SB_BOTTOM asks
// for the row count and ends on the last full page. A page is at least one row, so paging still
// moves in a very low window.
void scrollVertically(ListState& state, const Layout& layout, UINT request, int position) {
    const int page = std::max(1, layout.rowsPerPage());
    switch (request) {
        case SB_LINEUP:
            state.top -= 1;
            break;
        case SB_LINEDOWN:
            state.top += 1;
            break;
        case SB_PAGEUP:
            state.top -= page;
            break;
        case SB_PAGEDOWN:
            state.top += page;
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            state.top = position;
            break;
        case SB_TOP:
            state.top = 0;
            break;
        case SB_BOTTOM:
            state.top = count(state);
            break;
        default:
            break;
    }
    clampScroll(state, layout);
}

// Works like scrollVertically, but in pixels: SB_RIGHT asks for the total width and the clamp
// takes the client width off it.
void scrollHorizontally(ListState& state, const Layout& layout, UINT request, int position) {
    switch (request) {
        case SB_LINELEFT:
            state.scrollX -= lineScroll;
            break;
        case SB_LINERIGHT:
            state.scrollX += lineScroll;
            break;
        case SB_PAGELEFT:
            state.scrollX -= layout.clientWidth;
            break;
        case SB_PAGERIGHT:
            state.scrollX += layout.clientWidth;
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            state.scrollX = position;
            break;
        case SB_LEFT:
            state.scrollX = 0;
            break;
        case SB_RIGHT:
            state.scrollX = totalWidth(state);
            break;
        default:
            break;
    }
    clampScroll(state, layout);
}

// Tells the list's parent; false when the list did not survive its answer.
bool notifyParent(HWND list, NMHDR& header) {
    header.hwndFrom = list;
    header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(list));
    // Sent and not posted, so the parent has answered before this returns and the header, a local
    // variable of the caller, is still there while it is read.
    SendMessageW(GetParent(list), WM_NOTIFY, static_cast<WPARAM>(header.idFrom),
                 reinterpret_cast<LPARAM>(&header));
    return IsWindow(list) != FALSE;
}

bool notifyChange(HWND list, UINT code, int row, UINT oldState, UINT newState) {
    NMLISTVIEW change{};
    change.hdr.code = code;
    change.iItem = row;
    change.uOldState = oldState;
    change.uNewState = newState;
    change.uChanged = LVIF_STATE;
    // The parent receives the address of hdr, which is the first member of the structure, and can
    // so reach the whole record from it.
    return notifyParent(list, change.hdr);
}

// The row's state, or 0 for a row that is not there (any more).
UINT rowState(HWND list, int row) {
    const ListState* state = stateOf(list);
    return state != nullptr && validRow(*state, row)
               ? state->rows[static_cast<std::size_t>(row)].state
               : 0;
}

// Gives the row a new state, with the parent told before and after, and
// runs between the two what changes along with it (an action that answers
// false when the list is gone). False when the list is gone. The parent's
// answers may remove rows: a row no longer there keeps nothing.
template <typename Along>
bool changeRow(HWND list, int row, UINT newState, Along along) {
    // The list must exist when this is called, as the state is used without a null check. Callers
    // therefore stop as soon as one of these functions answers false.
    const ListState* before = stateOf(list);
    if (!validRow(*before, row)) return true;
    const UINT oldState = before->rows[static_cast<std::size_t>(row)].state;
    // A row already in the wanted state causes no notification, and the accompanying action does
    // not run either.
    if (oldState == newState) return true;
    if (!notifyChange(list, LVN_ITEMCHANGING, row, oldState, newState) || !along()) return false;
    // Looked up again and the row checked again, because the parent may have changed the rows
    // since before was read.
    ListState* state = stateOf(list);
    if (validRow(*state, row)) state->rows[static_cast<std::size_t>(row)].state = newState;
    return notifyChange(list, LVN_ITEMCHANGED, row, oldState, newState);
}

bool changeRow(HWND list, int row, UINT newState) {
    return changeRow(list, row, newState, [] { return true; });
}

// The first row other than the one given whose state holds the flag, from
// row from on; -1 for none.
int otherRowWith(HWND list, UINT flag, int except, int from) {
    const ListState* state = stateOf(list);
    for (int row = from; row < count(*state); ++row) {
        if (row != except && (state->rows[static_cast<std::size_t>(row)].state & flag) != 0) {
            return row;
        }
    }
    return -1;
}

// Clears the selection of every row but the one given (-1: of every row).
bool deselectOthers(HWND list, int except) {
    // Each search starts afresh behind the row just handled and reads the current rows, so rows
    // the parent removes meanwhile cannot leave a stale position. The loop moves forward only,
    // which means that a row selected again behind it stays selected.
    for (int row = otherRowWith(list, LVIS_SELECTED, except, 0); row >= 0;
         row = otherRowWith(list, LVIS_SELECTED, except, row + 1)) {
        if (!changeRow(list, row, rowState(list, row) & ~LVIS_SELECTED)) return false;
    }
    return true;
}

// Selects the row alone and moves the focus state to it.
bool selectAlone(HWND list, int row) {
    if (!deselectOthers(list, row)) return false;
    // The old focus row gives up its flag between this row's two notifications. When row 2 has
    // selection and focus and row 5 is pressed, row 2 is deselected first, then come the changing
    // notice for 5, both notices for 2 losing the focus, and the changed notice for 5. No two rows
    // hold the focus flag at once on the way.
    return changeRow(list, row, rowState(list, row) | LVIS_SELECTED | LVIS_FOCUSED, [list, row] {
        const int focused = otherRowWith(list, LVIS_FOCUSED, row, 0);
        return focused < 0 || changeRow(list, focused, rowState(list, focused) & ~LVIS_FOCUSED);
    });
}

// Moving the focus sends messages whose handlers may destroy the list, so callers go on only when
// this answers true.
bool takeFocus(HWND list) {
    if (GetFocus() != list) SetFocus(list);
    return IsWindow(list) != FALSE;
}

void press(HWND list, POINT point) {
    ListState& state = *stateOf(list);
    state.pressed = true;
    // The hit test comes before anything that tells the parent, since the state reference may be
    // dead afterwards. On a row, selection comes before the focus; on empty space, the focus comes
    // first and then every row is deselected.
    const int row = hitTest(state, Layout(list, state), point);
    if (row >= 0) {
        if (selectAlone(list, row)) takeFocus(list);
    } else if (takeFocus(list)) {
        deselectOthers(list, -1);
    }
}

// The row and column under the point, each -1 when the point is on no
// cell.
std::pair<int, int> cellAt(HWND list, const ListState& state, POINT point) {
    const Layout layout(list, state);
    if (!layout.report()) {
        const int row = hitTest(state, layout, point);
        return {row, row >= 0 ? 0 : -1};
    }
    const int column = columnAt(state, point.x);
    // Above the rows the division would round towards zero: with a header of 24 and rows of 20, y
    // = 10 gives -14 / 20 = 0 and would name the top row.
    const int row = point.y >= layout.headerHeight
                        ? state.top + (point.y - layout.headerHeight) / layout.rowHeight
                        : -1;
    if (column < 0 || !validRow(state, row) || point.y >= layout.clientHeight) return {-1, -1};
    return {row, column};
}

void notifyClick(HWND list, UINT code, POINT point) {
    NMITEMACTIVATE click{};
    click.hdr.code = code;
    // The cell is worked out before the parent is told. A click on no cell is still reported, with
    // -1 for both the row and the column.
    std::tie(click.iItem, click.iSubItem) = cellAt(list, *stateOf(list), point);
    click.ptAction = point;
    notifyParent(list, click.hdr);
}

void release(HWND list, POINT point) {
    ListState& state = *stateOf(list);
    if (!state.pressed) return;
    // Cleared before the parent is told, since the list may be gone afterwards. A button released
    // here without having gone down here sends no click, and the cell reported is the one under
    // the release point.
    state.pressed = false;
    notifyClick(list, NM_CLICK, point);
}

// Has to follow each change of size, style or font, as all of them enter into the header's place.
// Outside report view the header's height is 0, so it shows nothing.
void placeHeader(HWND list, const ListState& state) {
    const Layout layout(list, state);
    MoveWindow(state.header, 0, 0, layout.clientWidth, layout.headerHeight, FALSE);
}

// The search begins after start, so -1 begins at row 0. A row must hold all the flags asked for;
// with none asked for, the next row matches whatever its state.
int nextItem(const ListState& state, int start, int flags) {
    UINT wanted = 0;
    if ((flags & LVNI_SELECTED) != 0) wanted |= LVIS_SELECTED;
    if ((flags & LVNI_FOCUSED) != 0) wanted |= LVIS_FOCUSED;
    for (int row = std::max(0, start + 1); row < count(state); ++row) {
        if ((state.rows[static_cast<std::size_t>(row)].state & wanted) == wanted) return row;
    }
    return -1;
}

void setItemState(ListState& state, int row, const LVITEMW* item) {
    auto apply = [item](Row& target) {
        // Only the bits in the mask change: state 3 with mask 2 and a new state of 0 becomes 1.
        // Unlike changeRow, this tells the parent nothing.
        target.state = (target.state & ~item->stateMask) | (item->state & item->stateMask);
    };
    if (row == -1) {
        for (auto& each : state.rows) apply(each);
    } else {
        apply(state.rows[static_cast<std::size_t>(row)]);
    }
}

LRESULT listMessage(HWND list, ListState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    const Layout layout(list, state);
    // The same number is a column index in the column messages and the row to start after in
    // LVM_GETNEXTITEM, so each case checks its range for itself.
    const int row = static_cast<int>(wParam);
    switch (message) {
        case LVM_GETITEMCOUNT:
            return count(state);
        case LVM_GETTOPINDEX:
            return layout.report() ? state.top : 0;
        case LVM_GETCOUNTPERPAGE:
            return perPage(layout);
        case LVM_ENSUREVISIBLE:
            return ensureVisible(state, layout, row, lParam != 0) ? TRUE : FALSE;
        case LVM_SCROLL:
            if (!layout.report()) return FALSE;
            state.scrollX += static_cast<int>(static_cast<LONG_PTR>(wParam));
            // The vertical distance comes in pixels but moves whole rows: with rows of 20, 50
            // pixels scroll two rows and 19 scroll none.
            state.top += static_cast<int>(lParam) / layout.rowHeight;
            clampScroll(state, layout);
            return TRUE;
        case LVM_GETITEMRECT: {
            // On entry the rectangle's left field says which part is wanted; the result then
            // overwrites it.
            auto* rect = reinterpret_cast<RECT*>(lParam);
            if (rect == nullptr || !validRow(state, row)) return FALSE;
            *rect = itemRect(state, layout, row, rect->left);
            return TRUE;
        }
        case LVM_HITTEST: {
            auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
            if (info == nullptr) return -1;
            info->iItem = hitTest(state, layout, info->pt);
            info->iSubItem = 0;
            info->flags = info->iItem >= 0 ? LVHT_ONITEMLABEL : LVHT_NOWHERE;
            return info->iItem;
        }
        case LVM_INSERTITEMW:
            return insertItem(state, reinterpret_cast<const LVITEMW*>(lParam));
        case LVM_DELETEITEM:
            if (!validRow(state, row)) return FALSE;
            state.rows.erase(state.rows.begin() + row);
            // With fewer rows the old top may lie too far down: 11 rows at 10 to a page allow a
            // top of 1, and after one deletion only 0.
            clampScroll(state, layout);
            return TRUE;
        case LVM_DELETEALLITEMS:
            state.rows.clear();
            clampScroll(state, layout);
            return TRUE;
        case LVM_SETITEMTEXTW:
            return setItemText(state, row, reinterpret_cast<const LVITEMW*>(lParam));
        case LVM_GETITEMTEXTW: {
            auto* item = reinterpret_cast<LVITEMW*>(lParam);
            if (item == nullptr) return 0;
            int copied = 0;
            // A missing row or cell reads as empty text, so the buffer gets just the terminator
            // and the answer is 0.
            copyText(cellText(state, row, item->iSubItem), item->pszText, item->cchTextMax,
                     &copied);
            return copied;
        }
        case LVM_INSERTCOLUMNW:
            return insertColumn(state, row, reinterpret_cast<const LVCOLUMNW*>(lParam));
        case LVM_GETCOLUMNW:
            return getColumn(state, row, reinterpret_cast<LVCOLUMNW*>(lParam));
        case LVM_GETCOLUMNWIDTH:
            return row >= 0 && row < static_cast<int>(state.columns.size())
                       ? state.columns[static_cast<std::size_t>(row)].width
                       : 0;
        case LVM_SETCOLUMNWIDTH:
            // The width is the low word read as a signed number, so that the negative autosize
            // requests survive: 0xFFFE becomes -2.
            return setColumnWidth(state, layout, row,
                                  static_cast<SHORT>(LOWORD(static_cast<UINT_PTR>(lParam))));
        case LVM_GETHEADER:
            return reinterpret_cast<LRESULT>(state.header);
        case LVM_GETNEXTITEM:
            return nextItem(state, row, static_cast<int>(LOWORD(static_cast<UINT_PTR>(lParam))));
        case LVM_SETITEMSTATE: {
            const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
            if (item == nullptr || (row != -1 && !validRow(state, row))) return FALSE;
            setItemState(state, row, item);
            return TRUE;
        }
        case LVM_GETITEMSTATE:
            return validRow(state, row)
                       ? state.rows[static_cast<std::size_t>(row)].state & static_cast<UINT>(lParam)
                       : 0;
        default:
            return DefWindowProcW(list, message, wParam, lParam);
    }
}

}  // namespace

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* /*controls*/) {
    return TRUE;
}

void ListViewLimits::setMaxRows(int rows) {
    // A negative limit becomes 0, which refuses every insertion.
    maxRowsAccepted = std::max(0, rows);
}

void ListViewLimits::resetMaxRows() {
    maxRowsAccepted = defaultMaxRows;
}

int ListViewLimits::maxRows() {
    return maxRowsAccepted;
}

int listViewColumnCount(HWND list) {
    const ListState* state = stateOf(list);
    // A window without list state counts as having no columns, so a header can ask about whatever
    // parent it has.
    return state != nullptr ? static_cast<int>(state->columns.size()) : 0;
}

LRESULT listViewProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        // The state has to exist before WM_CREATE, which stores the header in it. Messages that
        // come before this one or after WM_NCDESTROY find no state and get the default handling.
        lists().create(list);
        return DefWindowProcW(list, message, wParam, lParam);
    }
    ListState* state = stateOf(list);
    if (state == nullptr) return DefWindowProcW(list, message, wParam, lParam);
    switch (message) {
        case WM_CREATE:
            state->header = CreateWindowExW(0, WC_HEADERW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                                            list, nullptr, nullptr, nullptr);
            // Answering -1 to WM_CREATE makes the creation of the list itself fail.
            if (state->header == nullptr) return -1;
            placeHeader(list, *state);
            return 0;
        case WM_SIZE:
        case WM_STYLECHANGED:
            placeHeader(list, *state);
            // A larger client area lowers the scroll limits, so positions that were valid before
            // may now lie past the end.
            clampScroll(*state, Layout(list, *state));
            return 0;
        case WM_SETFONT:
            state->font = reinterpret_cast<HFONT>(wParam);
            // The header's height follows from the font, so it has to be placed again.
            placeHeader(list, *state);
            if (lParam != 0) InvalidateRect(list, nullptr, TRUE);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(state->font);
        case WM_LBUTTONDOWN:
            press(list, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_LBUTTONUP:
            release(list, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_LBUTTONDBLCLK:
            // Leaves pressed unset, so the button release that ends a double click sends no
            // further NM_CLICK.
            notifyClick(list, NM_DBLCLK, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_VSCROLL:
            // The thumb position is the upper word of wParam, so dragging the thumb cannot ask for
            // a row beyond 65535.
            scrollVertically(*state, Layout(list, *state), LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_HSCROLL:
            scrollHorizontally(*state, Layout(list, *state), LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_NCDESTROY:
            // The state pointer must not be used after this.
            lists().erase(list);
            return 0;
        default:
            return listMessage(list, *state, message, wParam, lParam);
    }
}

LRESULT headerProc(HWND header, UINT message, WPARAM wParam, LPARAM lParam) {
    // The header keeps no columns of its own; the count is read from the list that is its parent.
    if (message == HDM_GETITEMCOUNT) return listViewColumnCount(GetParent(header));
    return DefWindowProcW(header, message, wParam, lParam);
}
