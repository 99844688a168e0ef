#pragma once

#include "../CInvalidArgException.h"
#include "../CObject.h"
#include "../POSITION.h"
#include "BlockList.h"

namespace classlib_detail {

// The operations the class library's lists share, over values of type T.
// Positions are the nodes' handles; a null position, or the head or tail of an
// empty list, raises CInvalidArgException (except where null has a meaning of
// its own, as in InsertBefore, InsertAfter and Find). A position of another
// list, or of a removed node, is not detected.
template <class T>
class LinkedList : public CObject {
  public:
    LinkedList(const LinkedList&) = delete;
    LinkedList& operator=(const LinkedList&) = delete;

    int GetCount() const { return nodes_.count(); }
    int GetSize() const { return nodes_.count(); }
    bool IsEmpty() const { return nodes_.count() == 0; }

    T& GetHead() { return nonEmpty(nodes_.head())->data; }
    const T& GetHead() const { return nonEmpty(nodes_.head())->data; }
    T& GetTail() { return nonEmpty(nodes_.tail())->data; }
    const T& GetTail() const { return nonEmpty(nodes_.tail())->data; }

    // Removes the first or last element and gives back its value.
    T RemoveHead() { return take(nonEmpty(nodes_.head())); }
    T RemoveTail() { return take(nonEmpty(nodes_.tail())); }

    POSITION AddHead(const T& value) {
        return Nodes::toPosition(nodes_.insertAfter(nullptr, value));
    }
    POSITION AddTail(const T& value) {
        return Nodes::toPosition(nodes_.insertBefore(nullptr, value));
    }

    // Copies every element of other, in its order, in front of the head or
    // after the tail. other may be this list: its elements are then doubled.
    void AddHead(const LinkedList* other) {
        const Node* node = checked(other)->nodes_.tail();
        for (int left = other->GetCount(); left > 0; --left, node = node->prev) AddHead(node->data);
    }
    void AddTail(const LinkedList* other) {
        const Node* node = checked(other)->nodes_.head();
        for (int left = other->GetCount(); left > 0; --left, node = node->next) AddTail(node->data);
    }

    void RemoveAll() { nodes_.clear(); }

    // Null for an empty list.
    POSITION GetHeadPosition() const { return Nodes::toPosition(nodes_.head()); }
    POSITION GetTailPosition() const { return Nodes::toPosition(nodes_.tail()); }

    // The element at position; position moves to the next (previous) node, or
    // to null past the end (before the start).
    T& GetNext(POSITION& position) { return step(position, &Node::next); }
    const T& GetNext(POSITION& position) const { return step(position, &Node::next); }
    T& GetPrev(POSITION& position) { return step(position, &Node::prev); }
    const T& GetPrev(POSITION& position) const { return step(position, &Node::prev); }

    T& GetAt(POSITION position) { return nodeAt(position)->data; }
    const T& GetAt(POSITION position) const { return nodeAt(position)->data; }
    void SetAt(POSITION position, const T& value) { nodeAt(position)->data = value; }

    void RemoveAt(POSITION position) { nodes_.remove(nodeAt(position)); }

    // A new node before (after) position; a null position means the head
    // (the tail), so that inserting into an empty list works.
    POSITION InsertBefore(POSITION position, const T& value) {
        if (position == nullptr) return AddHead(value);
        return Nodes::toPosition(nodes_.insertBefore(Nodes::fromPosition(position), value));
    }
    POSITION InsertAfter(POSITION position, const T& value) {
        if (position == nullptr) return AddTail(value);
        return Nodes::toPosition(nodes_.insertAfter(Nodes::fromPosition(position), value));
    }

    // The first node after startAfter (from the head when null) whose value
    // equals value; null when there is none.
    POSITION Find(const T& value, POSITION startAfter = nullptr) const {
        return Nodes::toPosition(nodes_.find(value, Nodes::fromPosition(startAfter)));
    }

    // The node at index, walking from the head; null when index is negative or
    // not less than the count.
    POSITION FindIndex(int index) const { return Nodes::toPosition(nodes_.at(index)); }

  protected:
    explicit LinkedList(int blockSize) : nodes_(blockSize) {}

  private:
    using Nodes = BlockList<T>;
    using Node = typename Nodes::Node;

    static Node* nodeAt(POSITION position) {
        if (position == nullptr) AfxThrowInvalidArgException();
        return Nodes::fromPosition(position);
    }

    static Node* nonEmpty(Node* end) {
        if (end == nullptr) AfxThrowInvalidArgException();
        return end;
    }

    static const LinkedList* checked(const LinkedList* other) {
        if (other == nullptr) AfxThrowInvalidArgException();
        return other;
    }

    static T& step(POSITION& position, Node* Node::*link) {
        Node* node = nodeAt(position);
        position = Nodes::toPosition(node->*link);
        return node->data;
    }

    T take(Node* node) {
        T value = node->data;
        nodes_.remove(node);
        return value;
    }

    Nodes nodes_;
};

}  // namespace classlib_detail
