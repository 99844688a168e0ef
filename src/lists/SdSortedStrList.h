#pragma once

#include "CadutilExport.h"
#include "SdStrList.h"

// A string list that Insert keeps in ascending order, ignoring case (the
// default) or case-sensitively; strings that compare equal stay in the order
// they were inserted.
class CADUTIL_API SdSortedStrList : public SdStrList {
  public:
    // caseSensitive 0 orders ignoring case; any other value orders by UTF-16
    // code units. FindNoCase ignores case either way.
    explicit SdSortedStrList(int caseSensitive = 0);
    ~SdSortedStrList() override;

    // Inserts str before the first string that compares greater, or at the
    // tail when none does; one comparison per node passed.
    POSITION Insert(const CString& str) override;

  private:
    int caseSensitive;
};
