/*
 * Adds access by index and a resumable search that ignores case to the library's string list, and
 * leaves placement to derived classes.
 */
#include "SdStrList.h"

#include "CompareNoCase.h"

namespace {
constexpr int kBlockSize = 10;
}

SdStrList::SdStrList() : CStringList(kBlockSize) {}

SdStrList::~SdStrList() = default;

int SdStrList::GetAtIndex(int index, CString& str) const {
    POSITION pos = FindIndex(index);
    if (pos == nullptr) return 0;
    str = GetAt(pos);
    return 1;
}

POSITION SdStrList::FindNoCase(const wchar_t* str, POSITION startAfter) const {
    POSITION pos = startAfter;
    if (pos == nullptr) {
        pos = GetHeadPosition();
    } else {
        // Steps past startAfter first, otherwise a repeated search would return the same node.
        GetNext(pos);
    }
    while (pos != nullptr) {
        POSITION here = pos;
        if (compareNoCase(GetNext(pos), str) == 0) return here;
    }
    return nullptr;
}
