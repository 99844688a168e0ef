#pragma once

#include "Guid.h"
#include "IDispatch.h"

namespace Word {

struct Column;

inline constexpr IID IID_Columns = systemGuid(0x0002094B);

// The columns of a table. A dual interface, called directly.
struct Columns : public IDispatch {
    virtual HRESULT get_Count(long* count) = 0;
    // The column at a 1-based number.
    virtual HRESULT Item(long index, Column** column) = 0;

  protected:
    ~Columns() = default;
};

}  // namespace Word
