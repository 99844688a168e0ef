#pragma once

#include "IDispatch.h"

namespace Word {

struct Tables;

inline constexpr IID IID__Document = systemGuid(0x0002096B);

// One document. A dual interface, called directly.
struct _Document : public IDispatch {
    // The document's tables.
    virtual HRESULT get_Tables(Tables** tables) = 0;

  protected:
    ~_Document() = default;
};

}  // namespace Word
