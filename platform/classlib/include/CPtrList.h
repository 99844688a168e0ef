#pragma once

#include "detail/LinkedList.h"

// The class library's doubly linked list of untyped pointers. The list never
// owns what they point to; Find compares the pointers.
class CPtrList : public classlib_detail::LinkedList<void*> {
  public:
    // Nodes are allocated blockSize at a time (at least one).
    explicit CPtrList(int blockSize = 10);
    ~CPtrList() override;
};
