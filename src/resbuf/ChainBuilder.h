#pragma once

#include "UniqueResbuf.h"
#include "resbuf.h"

// Links nodes one after the other from the head of a new chain. It owns what
// it built until release() hands the chain out, and frees it otherwise.
class ChainBuilder {
  public:
    // Links node after the last one; a null node is skipped.
    void add(resbuf* node) {
        if (node == nullptr) return;
        if (!head_) {
            head_.reset(node);
        } else {
            tail_->rbnext = node;
        }
        tail_ = node;
    }
    // Adds a copy of each node from first up to stop (not included, null for
    // the end of the chain); nodes that cannot be copied are left out.
    void addCopies(resbuf* first, const resbuf* stop);
    // The last node linked, or null.
    resbuf* tail() const { return tail_; }
    // The chain built, now the caller's; null when nothing was added.
    [[nodiscard]] resbuf* release() {
        tail_ = nullptr;
        return head_.release();
    }

  private:
    unique_resbuf head_;
    resbuf* tail_ = nullptr;
};
