/*
 * Splits one object's xdata chain into per-application stores and owns them through raw pointers.
 * The reading constructor passes the host's chain to divideApps, which cuts it at the 1001 nodes
 * and hands each group to addStore, while copies are built by copyStores. Until a store or node
 * has reached the list, a local owner holds it, so a throw at any step frees it. Lookups and
 * removal by name go through find.
 */
#include "ArxDbgAppXdataXList.h"

#include <cwchar>
#include <memory>
#include <new>
#include <utility>

#include "AcDbObject.h"
#include "ArxDbgAppXdataX.h"
#include "ArxDbgRbList.h"
#include "ArxRbOper.h"
#include "CMemoryException.h"
#include "CompareNoCase.h"
#include "GroupCode.h"
#include "UniqueResbuf.h"
#include "XdataRead.h"
#include "acut.h"

namespace {

// The last node of the group that begins at first: the node before the next
// 1001 node, or the end of the chain.
resbuf* lastOfGroup(resbuf* first) {
    resbuf* last = first;
    // For 1001, 1000, 1070, 1001 this stops at the 1070; a group that is a lone 1001 node gives
    // first itself.
    while (last->rbnext != nullptr && last->rbnext->restype != group_code::kAppName)
        last = last->rbnext;
    return last;
}

// True when store holds name: a store whose name node could not be made has
// none.
bool isNamed(const ArxDbgAppXdataX& store, const wchar_t* name) {
    // Case counts here, unlike in find: this checks that a name was copied, not that two names
    // mean the same application.
    return std::wcscmp(store.getAppName(), name != nullptr ? name : L"") == 0;
}

// A copy of store holding its name and every node; throws CMemoryException
// when one cannot be made.
std::unique_ptr<ArxDbgAppXdataX> wholeCopy(ArxDbgAppXdataX& store) {
    auto copy = std::make_unique<ArxDbgAppXdataX>(store.getAppName(), nullptr);
    unique_resbuf chain(store.allocResbufChain());
    // Checked before adopting, so a store that lost its name or its nodes never leaves this
    // function.
    if (!chain || !isNamed(*copy, store.getAppName())) AfxThrowMemoryException();
    copy->adoptResbufChain(chain.release());
    return copy;
}

// Runs step; when memory runs out in it, whether the host or operator new
// reports it, the class library's exception leaves.
template <class Step>
void throwingOutOfMemory(Step step) {
    try {
        step();
    } catch (const std::bad_alloc&) {
        // Other exceptions pass through step unchanged.
        AfxThrowMemoryException();
    }
}

}  // namespace

ArxDbgAppXdataXList::ArxDbgAppXdataXList() : sourceObject(nullptr), xdataMarker(nullptr) {}

ArxDbgAppXdataXList::ArxDbgAppXdataXList(AcDbObject* const obj) : ArxDbgAppXdataXList() {
    sourceObject = obj;
    if (obj == nullptr) return;
    throwingOutOfMemory([&] {
        resbuf* chain = nullptr;
        // An object without xdata also reads as true, with a null chain, and the list then stays
        // empty.
        if (!xdata_detail::readXdata(*obj, nullptr, chain)) AfxThrowMemoryException();
        divideApps(chain);
    });
}

ArxDbgAppXdataXList::ArxDbgAppXdataXList(const ArxDbgAppXdataXList& other) : ArxDbgAppXdataXList() {
    sourceObject = other.sourceObject;
    throwingOutOfMemory([&] { copyStores(other); });
}

void ArxDbgAppXdataXList::copyStores(const ArxDbgAppXdataXList& other) {
    if (other.xdataMarker != nullptr) {
        xdataMarker = ArxRbOper::duplicateResbufNode(other.xdataMarker);
        if (xdataMarker == nullptr) AfxThrowMemoryException();
    }
    // With the room reserved up front, push_back below cannot reallocate and throw, which would
    // leak the store just released from its unique_ptr.
    stores.reserve(other.stores.size());
    for (ArxDbgAppXdataX* store : other.stores) {
        // Null entries are kept as null, so an index means the same store in both lists.
        stores.push_back(store != nullptr ? wholeCopy(*store).release() : nullptr);
    }
}

ArxDbgAppXdataXList& ArxDbgAppXdataXList::operator=(const ArxDbgAppXdataXList& other) {
    if (this != &other) {
        // The copy may throw while this list is still untouched; after the swap, the old stores
        // die with the local copy.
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
    // Each pass removes one whole group from the front: 1001 A, 1000, 1001 B, 1070 gives a store
    // for A with two nodes, then one for B with two.
    while (!rest.isEmpty()) {
        resbuf* first = rest.data();
        addStore(rest.detach(first, lastOfGroup(first)));
    }
}

void ArxDbgAppXdataXList::addStore(resbuf* group) {
    // Frees the group if making or naming the store throws; orphanData below ends that ownership.
    ArxDbgRbList owned(group);
    AcDbDatabase* db = sourceObject != nullptr ? sourceObject->database() : nullptr;
    auto store = std::make_unique<ArxDbgAppXdataX>(group->resval.rstring, db);
    if (!isNamed(*store, group->resval.rstring)) AfxThrowMemoryException();
    store->adoptResbufChain(owned.orphanData());
    // The unique_ptr lets go only after push_back has succeeded, since growing the vector may
    // throw.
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
        if (store != nullptr && compareNoCase(store->getAppName(), appName) == 0) return i;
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
    // Later stores move down by one, so indexes found earlier no longer hold.
    stores.erase(stores.begin() + index);
}

void ArxDbgAppXdataXList::removeAndDestroy() {
    for (ArxDbgAppXdataX* store : stores) delete store;
    stores.clear();
}
