#pragma once

#include "CSize.h"
#include "CString.h"
#include "GdiApi.h"
#include "WindowTypes.h"

// The class library's device context: selects drawing objects and measures
// text. Releasing the context is left to the derived classes that obtain it.
class CDC {
  public:
    CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    virtual ~CDC() = default;

    // The object that was selected before, or null on failure.
    HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
    // Width and height of the text in the selected font.
    CSize GetTextExtent(const CString& text) const;

    HDC m_hDC = nullptr;
};
