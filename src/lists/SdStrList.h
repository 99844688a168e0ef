#pragma once

#include "CStringList.h"
#include "CadutilExport.h"

// A list of strings whose one policy point is how Insert places a new string.
// The operations inherited from CStringList stay available; only Insert keeps
// a derived list's order.
class CADUTIL_API SdStrList : public CStringList {
  public:
    SdStrList();
    ~SdStrList() override;

    // Places str by the derived list's rule; the position of the new node.
    virtual POSITION Insert(const CString& str) = 0;

    // Copies the string at index (0 = first) into str and returns 1; returns 0,
    // str unchanged, when index is below 0 or not below the count.
    virtual int GetAtIndex(int index, CString& str) const;

    // The first node after startAfter (after none: from the first node) whose
    // string equals str ignoring case, or null. Passing back the position found
    // gives the next match. A null str matches nothing.
    virtual POSITION FindNoCase(const wchar_t* str, POSITION startAfter) const;
};
