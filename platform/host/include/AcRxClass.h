#pragma once

#include <string>

#include "AcRxObject.h"

// Runtime description of one host class: its name and its parent.
class AcRxClass : public AcRxObject {
  public:
    AcRxClass(const wchar_t* name, AcRxClass* parent);

    AcRxClass* isA() const override;
    static AcRxClass* desc();

    const wchar_t* name() const { return name_.c_str(); }
    AcRxClass* myParent() const { return parent_; }
    // True when this class is candidate or derives from it.
    bool isDerivedFrom(const AcRxClass* candidate) const;

  private:
    std::wstring name_;
    AcRxClass* parent_;
};
