#pragma once

#include "Guid.h"
#include "IDispatch.h"

namespace Word {

struct Rows;
struct Columns;
struct Cell;

inline constexpr IID IID_Table = systemGuid(0x00020951);

// One table: rows of cells. A dual interface, called directly.
struct Table : public IDispatch {
    virtual HRESULT get_Rows(Rows** rows) = 0;
    virtual HRESULT get_Columns(Columns** columns) = 0;
    // The cell at a 1-based row and column.
    virtual HRESULT Cell(long row, long column, struct Cell** cell) = 0;

  protected:
    ~Table() = default;
};

}  // namespace Word
