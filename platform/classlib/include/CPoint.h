#pragma once

#include "WindowTypes.h"

// A point of the window system with the class library's conveniences.
class CPoint : public POINT {
  public:
    CPoint() : POINT{0, 0} {}
    CPoint(int x, int y) : POINT{x, y} {}
    CPoint(POINT point) : POINT(point) {}  // NOLINT: converts as the library's does
};
