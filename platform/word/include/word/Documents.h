#pragma once

#include "Guid.h"
#include "IDispatch.h"

namespace Word {

struct _Document;

inline constexpr IID IID_Documents = systemGuid(0x0002096C);

// The open documents. A dual interface, called directly.
struct Documents : public IDispatch {
    virtual HRESULT get_Count(long* count) = 0;
    // The document at a 1-based number (VT_I4).
    virtual HRESULT Item(VARIANT* index, _Document** document) = 0;
    // Closes every open document.
    virtual HRESULT Close(VARIANT* saveChanges, VARIANT* originalFormat,
                          VARIANT* routeDocument) = 0;
    // A new document based on template (VT_BSTR; empty or omitted: the blank
    // document); newTemplate is VT_BOOL or omitted. Directly follows Close.
    virtual HRESULT Add(VARIANT* templateName, VARIANT* newTemplate, _Document** document) = 0;

  protected:
    ~Documents() = default;
};

}  // namespace Word
