#pragma once

#include "Guid.h"
#include "IDispatch.h"

namespace Word {

struct Tables;

inline constexpr IID IID__Document = systemGuid(0x0002096B);

// One document. A dual interface, called directly.
struct _Document : public IDispatch {
    // The document's tables.
    virtual HRESULT get_Tables(Tables** tables) = 0;
    // Saves the document as a .docx file named fileName (VT_BSTR), replacing
    // the file as a whole.
    virtual HRESULT SaveAs2(VARIANT* fileName) = 0;

  protected:
    ~_Document() = default;
};

}  // namespace Word
