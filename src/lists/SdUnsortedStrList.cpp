/*
 * Implements Insert through AddTail, passing back the POSITION that returns.
 */
#include "SdUnsortedStrList.h"

SdUnsortedStrList::SdUnsortedStrList() = default;

SdUnsortedStrList::~SdUnsortedStrList() = default;

POSITION SdUnsortedStrList::Insert(const CString& str) {
    return AddTail(str);
}
