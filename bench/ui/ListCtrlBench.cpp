// The list control's hit test and the opening of an edit box, on lists of
// 10^2 to 10^5 rows, 3 to 50 columns and 5 or 50 rows per page, scrolled to
// the middle: the cost follows the rows per page and the columns, not the
// number of rows.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "CRect.h"
#include "CWnd.h"
#include "gxListCtrl.h"

namespace {

constexpr int columnWidth = 20;
constexpr int listWidth = 300;
constexpr int headerHeight = 24;
constexpr int rowHeight = 20;

// A parent window and a list in it, rows of one text, columns of 20 pixels.
class Lists {
  public:
    Lists(int rows, int columns, int perPage) {
        static const bool registered = [] {
            WNDCLASSW frame{};
            frame.lpfnWndProc = DefWindowProcW;
            frame.lpszClassName = L"BenchFrame";
            return RegisterClassW(&frame) != 0;
        }();
        (void)registered;
        parent.CreateEx(0, L"BenchFrame", L"", 0, 0, 0, 400, 2000, nullptr, nullptr);
        list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_EDITLABELS,
                    CRect(0, 0, listWidth, headerHeight + perPage * rowHeight), &parent, 1);
        for (int c = 0; c < columns; ++c) list.InsertColumn(c, L"H", LVCFMT_LEFT, columnWidth);
        for (int r = 0; r < rows; ++r) list.InsertItem(r, L"row");
        list.EnsureVisible(rows / 2 + perPage - 1, FALSE);
    }

    CWnd parent;
    gxListCtrl list;
};

void arguments(benchmark::internal::Benchmark* bench) {
    bench->ArgNames({"rows", "columns", "perPage"});
    for (int perPage : {5, 50}) {
        for (int columns : {3, 10, 50}) {
            for (int rows : {100, 1000, 10000, 100000}) bench->Args({rows, columns, perPage});
        }
    }
}

// A point in the last visible row, right of every cell the client shows: the
// walk visits every visible row and, in the row hit last, every column.
void HitTestEx(benchmark::State& state) {
    const int columns = static_cast<int>(state.range(1));
    const int perPage = static_cast<int>(state.range(2));
    Lists lists(static_cast<int>(state.range(0)), columns, perPage);
    const int x = std::min(listWidth, columns * columnWidth) - 1;
    CPoint point(x, headerHeight + perPage * rowHeight - 1);
    int column = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(lists.list.HitTestEx(point, &column));
    }
}

// Opens boxes over the last column by turns on two rows in the middle, so
// each opening also closes the box before, which writes its text back.
void EditSubItem(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const int columns = static_cast<int>(state.range(1));
    Lists lists(rows, columns, static_cast<int>(state.range(2)));
    const int row = rows / 2;
    int turn = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(lists.list.EditSubItem(row + (turn ^= 1), columns - 1));
    }
}

BENCHMARK(HitTestEx)->Apply(arguments);
BENCHMARK(EditSubItem)->Apply(arguments);

}  // namespace
