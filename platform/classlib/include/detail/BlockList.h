#pragma once

#include <memory>
#include <new>
#include <vector>

#include "../POSITION.h"

namespace classlib_detail {

// The doubly linked node chain behind the class library's lists. Nodes are cut
// from blocks of blockSize nodes and never move, so a node's address (handed
// out as a POSITION) stays valid until that node is removed. Removed nodes go
// to a free chain for reuse; the blocks are given back when the list empties.
template <class T>
class BlockList {
  public:
    struct Node {
        Node* next;
        Node* prev;
        T data;
    };

    explicit BlockList(int blockSize) : blockSize_(blockSize > 0 ? blockSize : 1) {}
    BlockList(const BlockList&) = delete;
    BlockList& operator=(const BlockList&) = delete;
    ~BlockList() { clear(); }

    Node* head() const { return head_; }
    Node* tail() const { return tail_; }
    int count() const { return count_; }

    // A new node holding value after where (at the head when where is null).
    Node* insertAfter(Node* where, const T& value) {
        Node* next = where != nullptr ? where->next : head_;
        return link(where, next, value);
    }

    // A new node holding value before where (at the tail when where is null).
    Node* insertBefore(Node* where, const T& value) {
        Node* prev = where != nullptr ? where->prev : tail_;
        return link(prev, where, value);
    }

    void remove(Node* node) {
        (node->prev != nullptr ? node->prev->next : head_) = node->next;
        (node->next != nullptr ? node->next->prev : tail_) = node->prev;
        node->~Node();
        pushFree(node);
        if (--count_ == 0) releaseBlocks();
    }

    void clear() {
        for (Node* node = head_; node != nullptr;) {
            Node* next = node->next;
            node->~Node();
            node = next;
        }
        head_ = tail_ = nullptr;
        count_ = 0;
        releaseBlocks();
    }

    // The node at index, walking from the head; null outside 0 .. count() - 1.
    Node* at(int index) const {
        if (index < 0 || index >= count_) return nullptr;
        Node* node = head_;
        while (index-- > 0) node = node->next;
        return node;
    }

    // The first node after startAfter (from the head when null) whose data
    // equals value.
    Node* find(const T& value, Node* startAfter) const {
        Node* node = startAfter != nullptr ? startAfter->next : head_;
        while (node != nullptr && !(node->data == value)) node = node->next;
        return node;
    }

    static POSITION toPosition(Node* node) { return reinterpret_cast<POSITION>(node); }
    static Node* fromPosition(POSITION position) { return reinterpret_cast<Node*>(position); }

  private:
    // Raw room for one node; a free slot holds the link to the next free one.
    struct alignas(Node) Slot {
        unsigned char bytes[sizeof(Node)];
    };
    struct FreeLink {
        FreeLink* next;
    };

    Node* link(Node* prev, Node* next, const T& value) {
        void* slot = popFree();
        Node* node;
        try {
            node = new (slot) Node{next, prev, value};
        } catch (...) {
            pushFree(slot);
            throw;
        }
        (prev != nullptr ? prev->next : head_) = node;
        (next != nullptr ? next->prev : tail_) = node;
        ++count_;
        return node;
    }

    void* popFree() {
        if (free_ == nullptr) addBlock();
        FreeLink* slot = free_;
        free_ = slot->next;
        return slot;
    }

    void pushFree(void* slot) { free_ = new (slot) FreeLink{free_}; }

    void addBlock() {
        std::unique_ptr<Slot[]> block(new Slot[static_cast<size_t>(blockSize_)]);
        Slot* slots = block.get();
        blocks_.push_back(std::move(block));
        for (int i = blockSize_; i-- > 0;) pushFree(&slots[i]);
    }

    void releaseBlocks() {
        free_ = nullptr;
        blocks_.clear();
    }

    int blockSize_;
    Node* head_ = nullptr;
    Node* tail_ = nullptr;
    int count_ = 0;
    FreeLink* free_ = nullptr;
    std::vector<std::unique_ptr<Slot[]>> blocks_;
};

}  // namespace classlib_detail
