#pragma once

#include <map>

#include "CObject.h"
#include "CString.h"
#include "POSITION.h"

// The class library's map from string keys to string values. Keys are
// compared exactly (case-sensitive, character by character). Look-up and
// insertion take logarithmic time; a position stays valid until its entry is
// removed.
class CMapStringToString : public CObject {
  public:
    CMapStringToString() = default;

    int GetCount() const { return static_cast<int>(entries_.size()); }
    int GetSize() const { return GetCount(); }
    bool IsEmpty() const { return entries_.empty(); }

    // True, with value set, when key is in the map.
    bool Lookup(const wchar_t* key, CString& value) const;
    // Adds key or replaces its value.
    void SetAt(const wchar_t* key, const wchar_t* value);
    // The value of key, added empty when missing.
    CString& operator[](const wchar_t* key);
    // False when key is not in the map.
    bool RemoveKey(const wchar_t* key);
    void RemoveAll() { entries_.clear(); }

    // The first entry, or null for an empty map; GetNextAssoc hands out the
    // entry at position and moves position on (null after the last).
    POSITION GetStartPosition() const;
    void GetNextAssoc(POSITION& position, CString& key, CString& value) const;

  private:
    using Entries = std::map<CString, CString>;
    static POSITION positionOf(Entries::const_iterator entry);

    Entries entries_;
};
