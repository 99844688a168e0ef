#pragma once

#include "Guid.h"
#include "IDispatch.h"

namespace Word {

struct Cells;

inline constexpr IID IID_Row = systemGuid(0x00020950);

// One row of a table. A dual interface, called directly.
struct Row : public IDispatch {
    // The row's cells, left to right.
    virtual HRESULT get_Cells(Cells** cells) = 0;

  protected:
    ~Row() = default;
};

}  // namespace Word
