/*
 * Builds the order as strings arrive, by a linear scan from the head.
 */
#include "SdSortedStrList.h"

#include "NameOrder.h"

SdSortedStrList::SdSortedStrList(int caseSensitive) : caseSensitive(caseSensitive) {}

SdSortedStrList::~SdSortedStrList() = default;

POSITION SdSortedStrList::Insert(const CString& str) {
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        // GetNext moves pos on, so the compared node is remembered for InsertBefore.
        POSITION here = pos;
        if (compareNames(GetNext(pos), str, caseSensitive) > 0) return InsertBefore(here, str);
    }
    return AddTail(str);
}
