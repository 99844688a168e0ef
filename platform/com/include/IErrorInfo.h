#pragma once

#include "IUnknown.h"

// Rich error information an automation server may attach to a failure. The
// module attaches none; the interface is here so that an error can say so.
struct IErrorInfo : public IUnknown {
  protected:
    ~IErrorInfo() = default;
};
