#pragma once

#include <vector>

#include "CObject.h"
#include "CString.h"

// The class library's growable array of strings. An index outside
// 0 .. GetSize() - 1 raises CInvalidArgException where the library checks it.
class CStringArray : public CObject {
  public:
    CStringArray() = default;

    int GetSize() const { return static_cast<int>(items_.size()); }
    int GetCount() const { return GetSize(); }
    int GetUpperBound() const { return GetSize() - 1; }
    bool IsEmpty() const { return items_.empty(); }
    // Grows with empty strings or shrinks to newSize (0 for a negative size).
    void SetSize(int newSize);

    const CString& GetAt(int index) const;
    // The strings in order, GetSize() of them; valid until the array changes.
    const CString* GetData() const { return items_.data(); }
    void SetAt(int index, const wchar_t* value);
    CString& ElementAt(int index);
    CString& operator[](int index) { return ElementAt(index); }
    const CString& operator[](int index) const { return GetAt(index); }

    // Appends value; returns its index.
    int Add(const wchar_t* value);
    int Add(const CString& value);
    // Appends a copy of every string of other; returns the index of the first.
    int Append(const CStringArray& other);
    void Copy(const CStringArray& other);
    // Inserts count copies of value before index (index = GetSize() appends).
    void InsertAt(int index, const wchar_t* value, int count = 1);
    void RemoveAt(int index, int count = 1);
    void RemoveAll() { items_.clear(); }

  private:
    std::vector<CString> items_;
};
