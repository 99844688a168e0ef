#pragma once

#include "AcDbEntity.h"
#include "AcGePoint3d.h"

// A point of the drawing.
class AcDbPoint : public AcDbEntity {
  public:
    AcDbPoint() = default;
    explicit AcDbPoint(const AcGePoint3d& position) : position_(position) {}

    AcRxClass* isA() const override;
    static AcRxClass* desc();

    AcGePoint3d position() const { return position_; }
    // eNotOpenForWrite when the point is in a database and not open for write.
    Acad::ErrorStatus setPosition(const AcGePoint3d& position);

  private:
    friend class DxfEntities;  // reads the geometry as a file has it

    AcGePoint3d position_;
};
