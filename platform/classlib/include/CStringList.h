#pragma once

#include "CString.h"
#include "detail/LinkedList.h"

// The class library's doubly linked list of strings, held by value. Find
// compares ordinally (case-sensitively).
class CStringList : public classlib_detail::LinkedList<CString> {
  public:
    // Nodes are allocated blockSize at a time (at least one).
    explicit CStringList(int blockSize = 10);
    ~CStringList() override;
};
