#pragma once

#include "Guid.h"
#include "IDispatch.h"

namespace Word {

struct Row;

inline constexpr IID IID_Rows = systemGuid(0x0002094C);

// The rows of a table. A dual interface, called directly.
struct Rows : public IDispatch {
    virtual HRESULT get_Count(long* count) = 0;
    // The row at a 1-based number.
    virtual HRESULT Item(long index, Row** row) = 0;
    virtual HRESULT get_Last(Row** row) = 0;
    // Inserts a new empty row directly above beforeRow (VT_DISPATCH holding a
    // row of this table; omitted: below the last row) and hands it out.
    virtual HRESULT Add(VARIANT* beforeRow, Row** row) = 0;

  protected:
    ~Rows() = default;
};

}  // namespace Word
