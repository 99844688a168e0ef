#pragma once

#include "WindowApi.h"
#include "WindowTypes.h"

// A rectangle of the window system with the class library's conveniences.
// Left and top edges are inside, right and bottom outside.
class CRect : public RECT {
  public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int left, int top, int right, int bottom) : RECT{left, top, right, bottom} {}
    CRect(const RECT& rect) : RECT(rect) {}  // NOLINT: converts as the library's does

    operator LPRECT() { return this; }             // NOLINT: as the library's
    operator const RECT*() const { return this; }  // NOLINT: as the library's

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    BOOL PtInRect(POINT point) const { return ::PtInRect(this, point); }
    void SetRect(int l, int t, int r, int b) { *this = CRect(l, t, r, b); }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    bool operator==(const RECT& other) const {
        return left == other.left && top == other.top && right == other.right &&
               bottom == other.bottom;
    }
    bool operator!=(const RECT& other) const { return !(*this == other); }
};
