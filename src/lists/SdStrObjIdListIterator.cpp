/*
 * Keeps one POSITION into the list's own CPtrList, so nothing is copied and done() is simply a
 * test for null. A loop tests done() before item, next or previous.
 */
#include "SdStrObjIdListIterator.h"

#include "SdStrObjIdList.h"
#include "SdStrObjIdNode.h"

// The pointer list itself raises the invalid-argument exception for a null
// position, before it moves anything.

SdStrObjIdListIterator::SdStrObjIdListIterator(const SdStrObjIdList& idList)
    : current(idList.nodes.GetHeadPosition()), list(&idList.nodes) {}

SdStrObjIdListIterator::~SdStrObjIdListIterator() = default;

void SdStrObjIdListIterator::toFirst() {
    current = list->GetHeadPosition();
}

void SdStrObjIdListIterator::toLast() {
    current = list->GetTailPosition();
}

void SdStrObjIdListIterator::previous() {
    list->GetPrev(current);
}

void SdStrObjIdListIterator::next() {
    // GetNext takes current by reference and advances it; after the tail it becomes null.
    list->GetNext(current);
}

void SdStrObjIdListIterator::item(CString& name, AcDbObjectId& id) const {
    const auto* pair = static_cast<const SdStrObjIdNode*>(list->GetAt(current));
    name = pair->name;
    id = pair->id;
}

int SdStrObjIdListIterator::done() const {
    return current == nullptr ? 1 : 0;
}
