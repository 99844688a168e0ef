#pragma once

#include "CDC.h"
#include "CWnd.h"

// The device context of a window, held for the object's lifetime.
class CWindowDC : public CDC {
  public:
    explicit CWindowDC(CWnd* window);
    ~CWindowDC() override;

  private:
    HWND window_;
};
