#pragma once

#include "Guid.h"
#include "IDispatch.h"

namespace Word {

inline constexpr IID IID_Range = systemGuid(0x0002095E);

// A stretch of text. A dual interface, called directly.
struct Range : public IDispatch {
    // The text, a cell's ending in the end-of-cell mark "\r\a".
    virtual HRESULT get_Text(BSTR* text) = 0;
    // Replaces the text (a cell keeps its mark).
    virtual HRESULT put_Text(BSTR text) = 0;

  protected:
    ~Range() = default;
};

}  // namespace Word
