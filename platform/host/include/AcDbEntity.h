#pragma once

#include "AcDbObject.h"

// A drawing object that is shown in the drawing.
class AcDbEntity : public AcDbObject {
  public:
    AcRxClass* isA() const override;
    static AcRxClass* desc();
};
