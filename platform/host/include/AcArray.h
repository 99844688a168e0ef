/*
 * Provides a growable array indexed by int, with the way elements move to a larger block chosen by
 * a template parameter. Growth passes through reserve, which allocates, lets the reallocator move
 * the elements and frees the old block. Pointers and references to elements therefore end with any
 * growth.
 */
#pragma once

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// Moves elements into a new block bytewise; for types without constructors.
template <class T>
class AcArrayMemCopyReallocator {
  public:
    static void reallocate(T* destination, T* source, int count) {
        // Element types that own resources, such as strings, need AcArrayObjectCopyReallocator
        // instead.
        static_assert(std::is_trivially_copyable<T>::value,
                      "AcArrayMemCopyReallocator needs a trivially copyable type");
        // An array without a block has a null source, which the count check keeps away from
        // memcpy.
        if (count > 0) std::memcpy(static_cast<void*>(destination), source, sizeof(T) * count);
    }
};

// Moves elements into a new block one by one.
template <class T>
class AcArrayObjectCopyReallocator {
  public:
    static void reallocate(T* destination, T* source, int count) {
        for (int i = 0; i < count; ++i) destination[i] = std::move(source[i]);
    }
};

// The host's growable array: a logical length of elements in a block of a
// physical length; growing moves the elements with the reallocator R.
template <class T, class R = AcArrayMemCopyReallocator<T>>
class AcArray {
  public:
    explicit AcArray(int physicalLength = 0, int growLength = 8)
        : growLength_(growLength > 0 ? growLength : 8) {
        if (physicalLength > 0) reserve(physicalLength);
    }
    AcArray(const AcArray& other) : growLength_(other.growLength_) { *this = other; }
    // The length is set to 0 first, so reserve moves no old elements that would be overwritten
    // anyway. The target keeps its own growLength_ and any larger block.
    AcArray& operator=(const AcArray& other) {
        if (this == &other) return *this;
        setLogicalLength(0);
        reserve(other.length_);
        for (int i = 0; i < other.length_; ++i) data_[i] = other.data_[i];
        length_ = other.length_;
        return *this;
    }
    ~AcArray() { delete[] data_; }

    int length() const { return length_; }
    int logicalLength() const { return length_; }
    int physicalLength() const { return capacity_; }
    bool isEmpty() const { return length_ == 0; }

    T& at(int index) {
        // The check exists in builds with assertions; callers must keep the index in range
        // themselves.
        assert(index >= 0 && index < length_ && "AcArray index out of range");
        return data_[index];
    }
    const T& at(int index) const {
        assert(index >= 0 && index < length_ && "AcArray index out of range");
        return data_[index];
    }
    T& operator[](int index) { return at(index); }
    const T& operator[](int index) const { return at(index); }

    const T* asArrayPtr() const { return data_; }

    // Appends value; returns its index.
    int append(const T& value) {
        // Growth is by a fixed step: with the defaults the capacity goes 0, 8, 16, 24.
        if (length_ == capacity_) reserve(capacity_ + growLength_);
        data_[length_] = value;
        return length_++;
    }

    AcArray& setLogicalLength(int length) {
        if (length < 0) length = 0;
        if (length > capacity_) reserve(length);
        // Shrinking leaves old values in the block, so regrowing resets them: from 5 to 2 to 4,
        // elements 2 and 3 become T().
        for (int i = length_; i < length; ++i) data_[i] = T();
        length_ = length;
        return *this;
    }

    AcArray& removeAll() { return setLogicalLength(0); }

  private:
    void reserve(int capacity) {
        if (capacity <= capacity_) return;
        // Constructs the whole capacity, so T needs a default constructor and assignment.
        T* block = new T[capacity];
        R::reallocate(block, data_, length_);
        delete[] data_;
        data_ = block;
        capacity_ = capacity;
    }

    T* data_ = nullptr;
    int length_ = 0;
    int capacity_ = 0;
    int growLength_;
};
