#pragma once

#include "Guid.h"
#include "IDispatch.h"

namespace Word {

struct Cells;

inline constexpr IID IID_Column = systemGuid(0x0002094F);

// One column of a table. A dual interface, called directly.
struct Column : public IDispatch {
    // The column's cells, top to bottom.
    virtual HRESULT get_Cells(Cells** cells) = 0;

  protected:
    ~Column() = default;
};

}  // namespace Word
