#pragma once

// A direction and length in space; never normalised behind the caller's back.
class AcGeVector3d {
  public:
    AcGeVector3d() = default;
    AcGeVector3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}

    bool operator==(const AcGeVector3d& other) const {
        return x == other.x && y == other.y && z == other.z;
    }
    bool operator!=(const AcGeVector3d& other) const { return !(*this == other); }

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};
