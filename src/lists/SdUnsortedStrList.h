#pragma once

#include "CadutilExport.h"
#include "SdStrList.h"

// A string list that keeps the order of insertion, duplicates included.
class CADUTIL_API SdUnsortedStrList : public SdStrList {
  public:
    SdUnsortedStrList();
    ~SdUnsortedStrList() override;

    // Appends str at the tail.
    POSITION Insert(const CString& str) override;
};
