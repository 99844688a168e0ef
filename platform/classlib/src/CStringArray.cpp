#include "CStringArray.h"

#include "CInvalidArgException.h"

namespace {

// Raises the invalid-argument exception for an index outside 0 .. size - 1.
// Local to this file, so that each access checks its index in line.
void checkIndex(int index, int size) {
    if (index < 0 || index >= size) AfxThrowInvalidArgException();
}

}  // namespace

void CStringArray::SetSize(int newSize) {
    // A negative size empties the array; growing adds empty strings at the end.
    items_.resize(newSize > 0 ? newSize : 0);
}

const CString& CStringArray::GetAt(int index) const {
    checkIndex(index, GetSize());
    return items_[static_cast<size_t>(index)];
}

void CStringArray::SetAt(int index, const wchar_t* value) {
    checkIndex(index, GetSize());
    items_[static_cast<size_t>(index)] = value;
}

CString& CStringArray::ElementAt(int index) {
    checkIndex(index, GetSize());
    return items_[static_cast<size_t>(index)];
}

int CStringArray::Add(const wchar_t* value) {
    items_.emplace_back(value);
    return GetUpperBound();
}

int CStringArray::Add(const CString& value) {
    items_.push_back(value);
    return GetUpperBound();
}

int CStringArray::Append(const CStringArray& other) {
    // The size before appending is the index that the first appended element will get.
    int first = GetSize();
    if (&other == this) {
        // A vector must not be given a range of its own elements to insert, as growing may move
        // them, so a copy is the source.
        std::vector<CString> copy = items_;
        items_.insert(items_.end(), copy.begin(), copy.end());
    } else {
        items_.insert(items_.end(), other.items_.begin(), other.items_.end());
    }
    return first;
}

void CStringArray::Copy(const CStringArray& other) {
    if (&other != this) items_ = other.items_;
}

void CStringArray::InsertAt(int index, const wchar_t* value, int count) {
    // An index equal to the size is allowed and appends.
    if (index < 0 || index > GetSize() || count < 0) AfxThrowInvalidArgException();
    items_.insert(items_.begin() + index, static_cast<size_t>(count), CString(value));
}

void CStringArray::RemoveAt(int index, int count) {
    // With five elements, index 3 and count 2 remove the last two; a count of 3 throws.
    if (count < 0 || index < 0 || index + count > GetSize()) AfxThrowInvalidArgException();
    items_.erase(items_.begin() + index, items_.begin() + index + count);
}
