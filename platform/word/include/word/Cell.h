#pragma once

#include "Guid.h"
#include "IDispatch.h"

namespace Word {

struct Range;

inline constexpr IID IID_Cell = systemGuid(0x0002094E);

// One cell of a table. A dual interface, called directly.
struct Cell : public IDispatch {
    // The cell's text range.
    virtual HRESULT get_Range(Range** range) = 0;
    // The next cell of the table, left to right and then row by row; null
    // after the last cell.
    virtual HRESULT get_Next(Cell** cell) = 0;

  protected:
    ~Cell() = default;
};

}  // namespace Word
