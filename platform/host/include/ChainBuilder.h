#pragma once

#include "UniqueResbuf.h"
#include "resbuf.h"

// Links nodes one after the other from the head of a new chain. It owns what
// it built until release() hands the chain out, and frees it otherwise, so a
// copy that fails half-way leaves nothing behind. The host and the module build
// their chains with it.
class ChainBuilder {
  public:
    // Links node after the last one and owns it; false (nothing taken) for a
    // null node.
    bool add(resbuf* node) {
        if (node == nullptr) return false;
        if (!head_) {
            head_.reset(node);
        } else {
            tail_->rbnext = node;
        }
        tail_ = node;
        return true;
    }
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
