#pragma once

#include "AcRx.h"
#include "AcadErrorStatus.h"

class AcRxClass;

// Root of the host's runtime class tree. The virtual operations stand in the
// host's slot order.
class AcRxObject {
  public:
    virtual ~AcRxObject();
    virtual AcRxClass* isA() const;
    virtual AcRxObject* clone() const;
    virtual Acad::ErrorStatus copyFrom(const AcRxObject* other);
    virtual bool isEqualTo(const AcRxObject* other) const;
    virtual AcRx::Ordering comparedTo(const AcRxObject* other) const;
    virtual AcRxObject* subQueryX(const AcRxClass* protocolClass) const;

    static AcRxClass* desc();
    bool isKindOf(const AcRxClass* candidate) const;
};
