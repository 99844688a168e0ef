#include "SdStrListIterator.h"

// The list itself raises the invalid-argument exception for a null position,
// before it moves anything.

SdStrListIterator::SdStrListIterator(const CStringList& strList)
    : current(strList.GetHeadPosition()), list(&strList) {}

SdStrListIterator::~SdStrListIterator() = default;

void SdStrListIterator::toFirst() {
    current = list->GetHeadPosition();
}

void SdStrListIterator::toLast() {
    current = list->GetTailPosition();
}

void SdStrListIterator::previous() {
    list->GetPrev(current);
}

void SdStrListIterator::next() {
    list->GetNext(current);
}

CString SdStrListIterator::item() const {
    return list->GetAt(current);
}

int SdStrListIterator::done() const {
    return current == nullptr ? 1 : 0;
}
