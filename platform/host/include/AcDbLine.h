#pragma once

#include "AcDbEntity.h"
#include "AcGePoint3d.h"

// A straight line between two points.
class AcDbLine : public AcDbEntity {
  public:
    AcDbLine() = default;
    AcDbLine(const AcGePoint3d& start, const AcGePoint3d& end) : start_(start), end_(end) {}

    AcRxClass* isA() const override;
    static AcRxClass* desc();

    AcGePoint3d startPoint() const { return start_; }
    AcGePoint3d endPoint() const { return end_; }
    // eNotOpenForWrite when the line is in a database and not open for write.
    Acad::ErrorStatus setStartPoint(const AcGePoint3d& start);
    Acad::ErrorStatus setEndPoint(const AcGePoint3d& end);

  private:
    friend class DxfEntities;  // reads the geometry as a file has it

    AcGePoint3d start_;
    AcGePoint3d end_;
};
