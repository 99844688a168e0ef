#pragma once

#include "CadutilExport.h"
#include "resbuf.h"

// Owns one chain of result buffers and remembers its first and last node, so
// that nodes are added at either end in constant time.
//
// Operations named remove* free what they unlink; detach* and orphanData hand
// the unlinked nodes to the caller; nothing else frees. The list assumes, and
// does not check, that nodes handed in belong to no other chain, that
// detach(first, last) gets last at or after first, and that append is not
// given the list itself.
class CADUTIL_API ArxDbgRbList {
  public:
    ArxDbgRbList();
    // Takes ownership of chain (null gives an empty list). Walks the chain.
    explicit ArxDbgRbList(resbuf* chain);
    // Deep copy; nodes that cannot be copied are left out.
    ArxDbgRbList(const ArxDbgRbList& other);
    ArxDbgRbList& operator=(const ArxDbgRbList& other);
    virtual ~ArxDbgRbList();

    // The first node; the list keeps ownership.
    resbuf* data();
    bool isEmpty();
    // Number of nodes, in linear time.
    int length();

    // Takes node, which must be unlinked (null rbnext); a null node is ignored.
    void addHead(resbuf* node);
    void addTail(resbuf* node);
    // Moves every node of other to the end of this list; other ends empty.
    void append(ArxDbgRbList& other);

    // Unlinks node and returns it with a null rbnext; null when it is not in
    // the list. Linear unless node is the head.
    resbuf* detach(resbuf* node);
    // Unlinks the run first .. last and returns first; last's rbnext becomes null.
    resbuf* detach(resbuf* first, resbuf* last);
    resbuf* detachHead();
    resbuf* detachTail();

    // Unlinks node and frees it; a node not in the list stays the caller's.
    void remove(resbuf* node);
    void removeHead();
    void removeTail();
    // Frees every node.
    void removeAll();

    // Frees the held chain and takes ownership of chain.
    void adoptData(resbuf* chain);
    // Hands the whole chain to the caller; the list ends empty.
    resbuf* orphanData();

  private:
    bool addToEmptyList(resbuf* node);
    // The node whose rbnext is node, or null when the chain ends first.
    resbuf* predecessorOf(resbuf* node);
    void copyFrom(const ArxDbgRbList& other);

    resbuf* head;
    resbuf* tail;
};
