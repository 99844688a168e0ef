/*
 * Holds two freely writable coordinates, the origin by default.
 */
#pragma once

// A point in the plane.
class AcGePoint2d {
  public:
    AcGePoint2d() = default;
    AcGePoint2d(double xx, double yy) : x(xx), y(yy) {}

    // Exact, without tolerance: an x of 0.1 + 0.2 differs from 0.3.
    bool operator==(const AcGePoint2d& other) const { return x == other.x && y == other.y; }
    bool operator!=(const AcGePoint2d& other) const { return !(*this == other); }

    double x = 0.0;
    double y = 0.0;
};
