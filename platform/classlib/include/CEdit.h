#pragma once

#include "CWnd.h"
#include "EditApi.h"

// The class library's edit control: a CWnd over an edit control.
class CEdit : public CWnd {
  public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Selects from start to end (-1: the end of the text) and, unless
    // noScroll, scrolls the caret into view.
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void GetSel(int& start, int& end) const;
};
