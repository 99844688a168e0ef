#pragma once

#include "Guid.h"
#include "IDispatch.h"

namespace Word {

struct Cell;

inline constexpr IID IID_Cells = systemGuid(0x0002094A);

// The cells of a row or a column. A dual interface, called directly.
struct Cells : public IDispatch {
    virtual HRESULT get_Count(long* count) = 0;
    // The cell at a 1-based number.
    virtual HRESULT Item(long index, Cell** cell) = 0;

  protected:
    ~Cells() = default;
};

}  // namespace Word
