/*
 * Holds a window's device context, or the whole screen's for null, until destruction.
 */
#include "CWindowDC.h"

CWindowDC::CWindowDC(CWnd* window) : window_(window != nullptr ? window->m_hWnd : nullptr) {
    m_hDC = ::GetWindowDC(window_);
}

CWindowDC::~CWindowDC() {
    if (m_hDC != nullptr) ::ReleaseDC(window_, m_hDC);
}
