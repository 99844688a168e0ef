#pragma once

#include "AcDbEntity.h"
#include "AcGePoint3d.h"

// A circle, by its center and radius; a new one has radius 1, at the origin.
class AcDbCircle : public AcDbEntity {
  public:
    AcRxClass* isA() const override;
    static AcRxClass* desc();

    AcGePoint3d center() const { return center_; }
    double radius() const { return radius_; }
    // eNotOpenForWrite when the circle is in a database and not open for
    // write; eInvalidInput for a radius that is not a positive number.
    Acad::ErrorStatus setCenter(const AcGePoint3d& center);
    Acad::ErrorStatus setRadius(double radius);

  private:
    friend class DxfEntities;  // reads the geometry as a file has it

    AcGePoint3d center_;
    double radius_ = 1.0;
};
