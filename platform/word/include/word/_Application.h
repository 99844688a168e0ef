#pragma once

#include "Guid.h"
#include "IDispatch.h"

namespace Word {

struct Documents;

inline constexpr IID IID__Application = systemGuid(0x00020970);

// The word processor itself. A dual interface, called directly.
struct _Application : public IDispatch {
    // Shows (non-zero) or hides the window.
    virtual HRESULT put_Visible(VARIANT_BOOL visible) = 0;
    virtual HRESULT get_Visible(VARIANT_BOOL* visible) = 0;
    // The collection of open documents.
    virtual HRESULT get_Documents(Documents** documents) = 0;

  protected:
    ~_Application() = default;
};

}  // namespace Word
