#include "ArxDbgAppXdataXListIterator.h"

#include "ArxDbgAppXdataXList.h"

ArxDbgAppXdataXListIterator::ArxDbgAppXdataXListIterator(const ArxDbgAppXdataXList& list)
    : position(list.isEmpty() ? -1 : 0), list(&list) {}

ArxDbgAppXdataXListIterator::~ArxDbgAppXdataXListIterator() = default;

void ArxDbgAppXdataXListIterator::toFirst() {
    position = list->isEmpty() ? -1 : 0;
}

void ArxDbgAppXdataXListIterator::toLast() {
    position = list->entries() - 1;
}

void ArxDbgAppXdataXListIterator::previous() {
    if (position >= 0) --position;
}

void ArxDbgAppXdataXListIterator::next() {
    ++position;
    if (position >= list->entries()) position = -1;
}

ArxDbgAppXdataX* ArxDbgAppXdataXListIterator::item() const {
    if (position < 0) return nullptr;
    // The list holds its stores by pointer: walking a const list still hands
    // out stores the caller may change, as the list's own at() does.
    return const_cast<ArxDbgAppXdataXList*>(list)->at(position);
}

bool ArxDbgAppXdataXListIterator::done() const {
    return position == -1;
}
