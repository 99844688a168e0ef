/*
 * Holds three freely writable coordinates and compares them exactly, without tolerance.
 */
#pragma once

// A point in space.
class AcGePoint3d {
  public:
    AcGePoint3d() = default;
    AcGePoint3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}

    bool operator==(const AcGePoint3d& other) const {
        return x == other.x && y == other.y && z == other.z;
    }
    // True even against itself when a coordinate is NaN, since NaN equals nothing.
    bool operator!=(const AcGePoint3d& other) const { return !(*this == other); }

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};
