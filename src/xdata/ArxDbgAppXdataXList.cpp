#include "ArxDbgAppXdataXList.h"

#include <memory>
#include <utility>

#include "AcDbObject.h"
#include "ArxDbgAppXdataX.h"
#include "ArxDbgRbList.h"
#include "ArxRbOper.h"
#include "GroupCode.h"
#include "acut.h"
#include "wcsrt.h"

namespace {

// The last node of the group that begins at first: the node before the next
// 1001 node, or the end of the chain.
resbuf* lastOfGroup(resbuf* first) {
    resbuf* last = first;
    while (last->rbnext != nullptr && last->rbnext->restype != group_code::kAppName)
        last = last->rbnext;
    return last;
}

}  // namespace

ArxDbgAppXdataXList::ArxDbgAppXdataXList(AcDbObject* const obj)
    : sourceObject(obj), xdataMarker(nullptr) {
    if (obj != nullptr) divideApps(obj->xData(nullptr));
}

// Delegates to the empty list first, so that the destructor frees what was
// copied when a copy fails part way.
ArxDbgAppXdataXList::ArxDbgAppXdataXList(const ArxDbgAppXdataXList& other)
    : ArxDbgAppXdataXList(nullptr) {
    sourceObject = other.sourceObject;
    xdataMarker = ArxRbOper::duplicateResbufNode(other.xdataMarker);
    stores.reserve(other.stores.size());
    for (ArxDbgAppXdataX* store : other.stores) {
        if (store == nullptr) {
            stores.push_back(nullptr);
            continue;
        }
        auto copy = std::make_unique<ArxDbgAppXdataX>(store->getAppName(), nullptr);
        copy->adoptResbufChain(store->allocResbufChain());
        stores.push_back(copy.release());
    }
}

ArxDbgAppXdataXList& ArxDbgAppXdataXList::operator=(const ArxDbgAppXdataXList& other) {
    if (this != &other) {
        ArxDbgAppXdataXList copy(other);
        swap(copy);
    }
    return *this;
}

ArxDbgAppXdataXList::~ArxDbgAppXdataXList() {
    if (xdataMarker != nullptr) acutRelRb(xdataMarker);
    removeAndDestroy();
}

void ArxDbgAppXdataXList::swap(ArxDbgAppXdataXList& other) {
    stores.swap(other.stores);
    std::swap(sourceObject, other.sourceObject);
    std::swap(xdataMarker, other.xdataMarker);
}

void ArxDbgAppXdataXList::divideApps(resbuf* chain) {
    ArxDbgRbList rest(chain);  // owns every node not yet handed on
    if (!rest.isEmpty() && rest.data()->restype == group_code::kStartOfXdata) {
        xdataMarker = rest.detachHead();
    }
    // The host puts nothing between the marker and the first group.
    while (!rest.isEmpty() && rest.data()->restype != group_code::kAppName) rest.removeHead();
    while (!rest.isEmpty()) {
        resbuf* first = rest.data();
        addStore(rest.detach(first, lastOfGroup(first)));
    }
}

void ArxDbgAppXdataXList::addStore(resbuf* group) {
    ArxDbgRbList owned(group);
    AcDbDatabase* db = sourceObject != nullptr ? sourceObject->database() : nullptr;
    auto store = std::make_unique<ArxDbgAppXdataX>(group->resval.rstring, db);
    store->adoptResbufChain(owned.orphanData());
    stores.push_back(store.get());
    store.release();
}

int ArxDbgAppXdataXList::entries() const {
    return static_cast<int>(stores.size());
}

bool ArxDbgAppXdataXList::isEmpty() const {
    return stores.empty();
}

ArxDbgAppXdataX* ArxDbgAppXdataXList::at(int index) {
    if (index < 0 || index >= entries()) return nullptr;
    return stores[static_cast<size_t>(index)];
}

int ArxDbgAppXdataXList::find(const wchar_t* appName) const {
    if (appName == nullptr) return -1;
    for (int i = 0; i < entries(); ++i) {
        const ArxDbgAppXdataX* store = stores[static_cast<size_t>(i)];
        if (store != nullptr && _wcsicmp(store->getAppName(), appName) == 0) return i;
    }
    return -1;
}

bool ArxDbgAppXdataXList::contains(const wchar_t* appName) const {
    return find(appName) != -1;
}

void ArxDbgAppXdataXList::append(ArxDbgAppXdataX* store) {
    stores.push_back(store);
}

void ArxDbgAppXdataXList::prepend(ArxDbgAppXdataX* store) {
    stores.insert(stores.begin(), store);
}

void ArxDbgAppXdataXList::removeAndDestroy(const wchar_t* appName) {
    int index = find(appName);
    if (index == -1) return;
    delete stores[static_cast<size_t>(index)];
    stores.erase(stores.begin() + index);
}

void ArxDbgAppXdataXList::removeAndDestroy() {
    for (ArxDbgAppXdataX* store : stores) delete store;
    stores.clear();
}
