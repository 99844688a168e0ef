/*
 * Maps strings to strings and walks the entries by positions, which are the addresses of the
 * entries themselves. A walk starts with GetStartPosition and ends when GetNextAssoc sets the
 * position to null.
 */
#include "CMapStringToString.h"

#include "CInvalidArgException.h"

bool CMapStringToString::Lookup(const wchar_t* key, CString& value) const {
    auto found = entries_.find(CString(key));
    if (found == entries_.end()) return false;
    value = found->second;
    return true;
}

void CMapStringToString::SetAt(const wchar_t* key, const wchar_t* value) {
    entries_[CString(key)] = value;
}

// Adds an empty value for a missing key, where Lookup would leave the map unchanged.
CString& CMapStringToString::operator[](const wchar_t* key) {
    return entries_[CString(key)];
}

bool CMapStringToString::RemoveKey(const wchar_t* key) {
    return entries_.erase(CString(key)) > 0;
}

POSITION CMapStringToString::positionOf(Entries::const_iterator entry) {
    // The position is valid only while its entry exists, so that entry must not be removed before
    // the walk has passed it.
    return reinterpret_cast<POSITION>(const_cast<Entries::value_type*>(&*entry));
}

POSITION CMapStringToString::GetStartPosition() const {
    return entries_.empty() ? nullptr : positionOf(entries_.begin());
}

void CMapStringToString::GetNextAssoc(POSITION& position, CString& key, CString& value) const {
    if (position == nullptr) AfxThrowInvalidArgException();
    const auto* entry = reinterpret_cast<const Entries::value_type*>(position);
    key = entry->first;
    value = entry->second;
    // An address cannot be stepped like an iterator, so the entry is found again by its key.
    auto next = std::next(entries_.find(entry->first));
    position = next == entries_.end() ? nullptr : positionOf(next);
}
