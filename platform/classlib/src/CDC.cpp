/*
 * Measures text in logical units with the context's selected font.
 */
#include "CDC.h"

CSize CDC::GetTextExtent(const CString& text) const {
    SIZE size{0, 0};
    ::GetTextExtentPoint32W(m_hDC, text.GetString(), text.GetLength(), &size);
    return size;
}
