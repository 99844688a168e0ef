#pragma once

#include "GroupCode.h"
#include "resbuf.h"

// The store's top-level walk, fed one node at a time in chain order: it tells
// which nodes are tags. Control strings "{" and "}" move the nesting level; a
// 1000 node met at level 0 is a tag, and the node after it is its value,
// passed over unless it is a control string, which is counted like any other.
// Fed the nodes appended to a chain, a walker that has seen the chain goes on
// exactly as a walk of the longer chain would.
class TagWalker {
  public:
    // +1 for a 1002 node whose whole string is "{", -1 for one whose whole
    // string is "}" (compared exactly), 0 for every other node.
    static int levelChange(const resbuf& node);

    // Takes the next node; true when it is a tag.
    bool isTag(const resbuf& node) {
        if (valueNext_) {
            valueNext_ = false;
            if (node.restype != group_code::kControlString) return false;  // a single value
        }
        if (node.restype == group_code::kControlString) {
            level_ += levelChange(node);
            return false;
        }
        valueNext_ = node.restype == group_code::kXdataString && level_ == 0;
        return valueNext_;
    }

  private:
    int level_ = 0;
    bool valueNext_ = false;  // the last node was a tag
};
