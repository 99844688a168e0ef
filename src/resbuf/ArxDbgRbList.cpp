/*
 * Keeps a singly linked resbuf chain with pointers to both ends, so adding at either end needs no
 * walk. The list owns its nodes: the destructor and removeAll release the whole chain, while
 * detach and orphanData pass nodes to the caller. Single removals go through detach, which keeps
 * head and tail in step.
 */
#include "ArxDbgRbList.h"

#include "ArxRbOper.h"
#include "ChainCopies.h"
#include "acut.h"

ArxDbgRbList::ArxDbgRbList() : head(nullptr), tail(nullptr) {}

ArxDbgRbList::ArxDbgRbList(resbuf* chain)
    : head(chain), tail(ArxRbOper::tailOfResbufChain(chain)) {}

ArxDbgRbList::ArxDbgRbList(const ArxDbgRbList& other) : head(nullptr), tail(nullptr) {
    copyFrom(other);
}

ArxDbgRbList& ArxDbgRbList::operator=(const ArxDbgRbList& other) {
    // Equal heads mean self-assignment or two empty lists; going on with the former would release
    // the chain before it is copied.
    if (head == other.head) return *this;
    removeAll();
    copyFrom(other);
    return *this;
}

ArxDbgRbList::~ArxDbgRbList() {
    if (head != nullptr) acutRelRb(head);
}

// The copy knows its last node as it links it: no second walk to find it.
void ArxDbgRbList::copyFrom(const ArxDbgRbList& other) {
    ChainBuilder copy;
    addChainCopies(copy, other.head, nullptr);
    tail = copy.tail();
    head = copy.release();
}

resbuf* ArxDbgRbList::data() {
    return head;
}

bool ArxDbgRbList::isEmpty() {
    return head == nullptr;
}

int ArxDbgRbList::length() {
    int count = 0;
    for (resbuf* node = head; node != nullptr; node = node->rbnext) ++count;
    return count;
}

bool ArxDbgRbList::addToEmptyList(resbuf* node) {
    // The node must stand alone: it becomes the tail too, and its rbnext is left as it is.
    if (head != nullptr) return false;
    head = node;
    tail = node;
    return true;
}

void ArxDbgRbList::addHead(resbuf* node) {
    if (node == nullptr || addToEmptyList(node)) return;
    node->rbnext = head;
    head = node;
}

void ArxDbgRbList::addTail(resbuf* node) {
    if (node == nullptr || addToEmptyList(node)) return;
    tail->rbnext = node;
    tail = node;
}

void ArxDbgRbList::append(ArxDbgRbList& other) {
    if (other.head == nullptr) return;
    if (head == nullptr) {
        head = other.head;
    } else {
        tail->rbnext = other.head;
    }
    tail = other.tail;
    // Emptied so that the other list's destructor does not release nodes that now belong here.
    other.head = nullptr;
    other.tail = nullptr;
}

resbuf* ArxDbgRbList::predecessorOf(resbuf* node) {
    for (resbuf* candidate = head; candidate != nullptr; candidate = candidate->rbnext) {
        if (candidate->rbnext == node) return candidate;
    }
    return nullptr;
}

resbuf* ArxDbgRbList::detach(resbuf* node) {
    return detach(node, node);
}

// Cuts out the run first..last, where last must be first or come after it; this is not checked.
// From A-B-C-D, detach(B, C) leaves A-D and returns B-C.
resbuf* ArxDbgRbList::detach(resbuf* first, resbuf* last) {
    if (head == nullptr || first == nullptr || last == nullptr) return nullptr;
    if (first == head) {
        head = last->rbnext;
        last->rbnext = nullptr;
        if (head == nullptr) tail = nullptr;
        return first;
    }
    resbuf* before = predecessorOf(first);
    if (before == nullptr) return nullptr;
    if (last == tail) tail = before;
    before->rbnext = last->rbnext;
    last->rbnext = nullptr;
    return first;
}

resbuf* ArxDbgRbList::detachHead() {
    return detach(head);
}

resbuf* ArxDbgRbList::detachTail() {
    return detach(tail);
}

void ArxDbgRbList::remove(resbuf* node) {
    // A null node also equals detach's null result, hence the second test. The detached node's
    // rbnext is null, so acutRelRb releases it alone.
    if (detach(node) == node && node != nullptr) acutRelRb(node);
}

void ArxDbgRbList::removeHead() {
    remove(head);
}

void ArxDbgRbList::removeTail() {
    remove(tail);
}

void ArxDbgRbList::removeAll() {
    if (head != nullptr) acutRelRb(head);
    head = nullptr;
    tail = nullptr;
}

// The old nodes are released first, so chain must not be among them.
void ArxDbgRbList::adoptData(resbuf* chain) {
    removeAll();
    head = chain;
    tail = ArxRbOper::tailOfResbufChain(chain);
}

resbuf* ArxDbgRbList::orphanData() {
    resbuf* chain = head;
    head = nullptr;
    tail = nullptr;
    return chain;
}
