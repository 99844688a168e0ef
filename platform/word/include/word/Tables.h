#pragma once

#include "Guid.h"
#include "IDispatch.h"

namespace Word {

struct Table;

inline constexpr IID IID_Tables = systemGuid(0x0002094D);

// The tables of a document. A dual interface, called directly.
struct Tables : public IDispatch {
    virtual HRESULT get_Count(long* count) = 0;
    // The table at a 1-based number.
    virtual HRESULT Item(long index, Table** table) = 0;

  protected:
    ~Tables() = default;
};

}  // namespace Word
