#pragma once

#include "WindowTypes.h"

// An extent of the window system with the class library's conveniences.
class CSize : public SIZE {
  public:
    CSize() : SIZE{0, 0} {}
    CSize(int cx, int cy) : SIZE{cx, cy} {}
    CSize(SIZE size) : SIZE(size) {}  // NOLINT: converts as the library's does
};
