#pragma once

#include "AcDbSymbolTableRecord.h"

// The record of one registered application, under which objects keep xdata.
class AcDbRegAppTableRecord : public AcDbSymbolTableRecord {
  public:
    AcRxClass* isA() const override;
    static AcRxClass* desc();
};
