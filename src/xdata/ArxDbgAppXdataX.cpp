/*
 * Keeps one application's xdata as a chain of result buffers and moves it between that chain and a
 * database object. getXdata and adoptResbufChain fill the chain, setXdata and allocResbufChain
 * hand it out behind the application's name node. Getters reach their value through findValue and
 * setters through setGeneric, and both find the tag with findItemStart, which asks the tag index
 * or, without one, walks the chain. The index refers to nodes of the chain, so code that adds or
 * removes nodes must update the index or drop it.
 */
#include "ArxDbgAppXdataX.h"

#include <cstdint>
#include <cwchar>
#include <memory>
#include <new>

#include "AcDbDatabase.h"
#include "AcDbObject.h"
#include "AcDbRegAppTable.h"
#include "AcDbRegAppTableRecord.h"
#include "AcadString.h"
#include "ArxRbOper.h"
#include "CompareNoCase.h"
#include "GroupCode.h"
#include "ScopeGuard.h"
#include "TagIndex.h"
#include "UniqueResbuf.h"
#include "XdataRead.h"
#include "acut.h"

namespace {

// Characters enough for any handle's text form.
constexpr size_t kHandleTextLength = 256;

ads_u_val realValue(double value) {
    ads_u_val held{};
    held.rreal = value;
    return held;
}

ads_u_val pointValue(double x, double y, double z) {
    ads_u_val held{};
    held.rpoint[0] = x;
    held.rpoint[1] = y;
    held.rpoint[2] = z;
    return held;
}

// The setters only read the string; the node gets a copy.
ads_u_val stringValue(const wchar_t* value) {
    ads_u_val held{};
    held.rstring = const_cast<wchar_t*>(value != nullptr ? value : L"");
    return held;
}

// Writes value into node as the node's code holds it; false, with the node
// unchanged, when a string copy cannot be allocated or the code holds no value
// an item has.
bool writeValue(resbuf& node, const ads_u_val& value) {
    using group_code::ValueKind;
    switch (group_code::valueKind(node.restype)) {
        case ValueKind::kString: {
            wchar_t* copy = nullptr;
            // The copy is made before the old text is freed. A failed allocation so leaves the
            // node as it was, and value may even point at the text being replaced.
            if (acutNewString(value.rstring, copy) != Acad::eOk) return false;
            if (node.resval.rstring != nullptr) acutDelBuffer(node.resval.rstring);
            node.resval.rstring = copy;
            return true;
        }
        case ValueKind::kShort:
            node.resval.rint = value.rint;
            return true;
        case ValueKind::kLong:
            node.resval.rlong = value.rlong;
            return true;
        case ValueKind::kReal:
            node.resval.rreal = value.rreal;
            return true;
        case ValueKind::kPoint:
            for (int i = 0; i < 3; ++i) node.resval.rpoint[i] = value.rpoint[i];
            return true;
        default:
            return false;
    }
}

// A new unlinked node of code holding value, or null.
resbuf* newValueNode(int code, const ads_u_val& value) {
    unique_resbuf node(acutNewRb(code));
    // On failure the holder frees the node, together with whatever it has been given so far.
    if (!node || !writeValue(*node.get(), value)) return nullptr;
    return node.release();
}

// A new 1001 node holding appName, or null when the host cannot allocate it.
resbuf* newNameNode(const wchar_t* appName) {
    return newValueNode(group_code::kAppName, stringValue(appName));
}

// Frees chain's first node when it has code; returns what follows.
resbuf* dropHead(resbuf* chain, int headCode) {
    if (chain == nullptr || chain->restype != headCode) return chain;
    resbuf* rest = chain->rbnext;
    // acutRelRb frees everything linked behind a node, so the head is cut off first to keep the
    // rest alive.
    chain->rbnext = nullptr;
    acutRelRb(chain);
    return rest;
}

// Closes a host object when it goes out of scope.
struct ClosesOnExit {
    // Must not be null and must be open, since the destructor closes it without a test.
    AcDbObject* object;
    ~ClosesOnExit() { object->close(); }
};

void addRecord(AcDbRegAppTable& table, const wchar_t* appName) {
    auto record = std::make_unique<AcDbRegAppTableRecord>();
    // Until add succeeds the record belongs to the unique_ptr, which deletes it on either failure.
    // Afterwards it may only be closed, not deleted.
    if (record->setName(appName) == Acad::eOk && table.add(record.get()) == Acad::eOk) {
        record.release()->close();  // the database owns it now
    }
}

// Adds appName to db's registered applications when it is missing.
void registerApplication(const wchar_t* appName, AcDbDatabase* db) {
    AcDbRegAppTable* table = nullptr;
    if (db == nullptr || db->getSymbolTable(table, AcDb::kForRead) != Acad::eOk ||
        table == nullptr) {
        return;
    }
    // Set up only once the table is known to be open. It closes the table on every way out, also
    // when addRecord throws for lack of memory.
    ClosesOnExit closes{table};
    // The table is opened for reading and upgraded to writing only when the name is missing, so a
    // name already registered causes no write.
    if (!table->has(appName) && table->upgradeOpen() == Acad::eOk) addRecord(*table, appName);
}

}  // namespace

ArxDbgAppXdataX::ArxDbgAppXdataX(const wchar_t* appName, AcDbDatabase* db)
    : nameNode(nullptr), lastReadFailed(false) {
    const wchar_t* name = appName != nullptr ? appName : L"";
    try {
        registerApplication(name, db);
    } catch (const std::bad_alloc&) {
        // Registration fails in silence, running out of memory included.
    }
    // May stay null. The store still works in memory then, but getAppName returns the empty
    // string, allocResbufChain returns null and setXdata refuses.
    nameNode = newNameNode(name);
}

ArxDbgAppXdataX::~ArxDbgAppXdataX() {
    // Nothing hangs off the name node outside a setXdata call, so this frees that one node and
    // leaves the items to itemChain.
    if (nameNode != nullptr) acutRelRb(nameNode);
}

// The chain: store and exchange

void ArxDbgAppXdataX::removeAll() {
    // The index goes first, so that it never refers to freed nodes.
    tagIndex.reset();
    itemChain.removeAll();
}

void ArxDbgAppXdataX::getXdata(AcDbObject* obj) {
    removeAll();
    // Cleared before the null test, so a call with a null object also ends the refusal that a
    // failed read causes in setXdata.
    lastReadFailed = false;
    if (obj == nullptr) return;
    resbuf* chain = nullptr;
    if (!xdata_detail::readXdata(*obj, getAppName(), chain)) {
        lastReadFailed = true;
        return;
    }
    // An object without xdata for this application arrives here as a null chain, which leaves the
    // store empty.
    adoptResbufChain(chain);
}

Acad::ErrorStatus ArxDbgAppXdataX::setXdata(AcDbObject* obj) {
    if (obj == nullptr) return Acad::eNullPtr;
    if (nameNode == nullptr || lastReadFailed) return Acad::eOutOfMemory;
    // The items hang off the name node only for the call, whichever way it
    // ends: linked, the name node's release would free them too.
    nameNode->rbnext = itemChain.data();
    auto unlink = scopeExit([this] { nameNode->rbnext = nullptr; });
    return obj->setXData(nameNode);
}

void ArxDbgAppXdataX::adoptResbufChain(resbuf* chain) {
    // Frees the held nodes before the new ones are taken, so chain must not contain nodes that
    // this store still holds.
    removeAll();
    lastReadFailed = false;
    // The order of the two calls is fixed: from -3, 1001, 1000, 1070 the items start at the 1000
    // node. A chain that begins with 1001 loses just that node, and one that begins with 1000 is
    // taken whole.
    itemChain.adoptData(dropHead(dropHead(chain, group_code::kStartOfXdata), group_code::kAppName));
}

resbuf* ArxDbgAppXdataX::allocResbufChain() {
    if (nameNode == nullptr) return nullptr;
    // Copies a single node, because the name node has no successor between calls.
    unique_resbuf copy(xdata_detail::copyWholeChain(nameNode));
    if (!copy || itemChain.isEmpty()) return copy.release();
    copy->rbnext = xdata_detail::copyWholeChain(itemChain.data());
    // If copying the items fails, the link stays null and the holder frees the copied name node on
    // return.
    return copy->rbnext != nullptr ? copy.release() : nullptr;
}

const wchar_t* ArxDbgAppXdataX::getAppName() const {
    return nameNode != nullptr ? nameNode->resval.rstring : AcadString::nullStr;
}

bool ArxDbgAppXdataX::isEmpty() {
    return itemChain.isEmpty();
}

// The walk

// visit(tag) is called at each tag in chain order; returning true stops the
// walk there.
template <class Visit>
resbuf* ArxDbgAppXdataX::walkTags(Visit visit) {
    // One walker must see the nodes in order from the head, since whether a node is a tag depends
    // on the nesting before it. A visitor that returns false must leave the node linked, because
    // the loop reads its rbnext next.
    TagWalker walker;
    for (resbuf* node = itemChain.data(); node != nullptr; node = node->rbnext) {
        if (walker.isTag(*node) && visit(node)) return node;
    }
    return nullptr;
}

TagIndex* ArxDbgAppXdataX::indexedTags() {
    // When this fails the pointer stays null, so the next lookup tries again to build the index.
    if (tagIndex == nullptr) tagIndex = TagIndex::over(itemChain.data());
    return tagIndex.get();
}

resbuf* ArxDbgAppXdataX::findItemStart(const wchar_t* tag) {
    return tag != nullptr ? findItemStart(tag, TagIndex::hashOf(tag)) : nullptr;
}

resbuf* ArxDbgAppXdataX::findItemStart(const wchar_t* tag, uint32_t hash) {
    // Index and walk have to agree: both give the first tag in chain order that matches without
    // regard to case.
    if (TagIndex* index = indexedTags()) return index->find(tag, hash);
    return walkTags(
        [tag](resbuf* found) { return compareNoCase(found->resval.rstring, tag) == 0; });
}

resbuf* ArxDbgAppXdataX::findItemEnd(resbuf* itemStart) {
    int level = 0;
    // Starts behind the tag, which does not change the level and would end the search at once. A
    // single value ends it at its first node. For the list "{", 1070, "{", "}", "}" the level runs
    // 1, 1, 2, 1, 0, so the last brace is the end. A list that is not closed runs off the chain
    // and gives null.
    for (resbuf* node = itemStart->rbnext ? itemStart->rbnext : itemStart; node != nullptr;
         node = node->rbnext) {
        level += TagWalker::levelChange(*node);
        if (level == 0) return node;
    }
    return nullptr;
}

resbuf* ArxDbgAppXdataX::detach(const wchar_t* tag) {
    resbuf* start = findItemStart(tag);
    // A tag with nothing behind it is refused here, as findItemEnd would return the tag itself as
    // the end.
    if (start == nullptr || start->rbnext == nullptr) return nullptr;
    resbuf* end = findItemEnd(start);
    if (end == nullptr || itemChain.detach(start, end) == nullptr) return nullptr;
    // The index learns of the removal while the tag node still exists. If it cannot follow the
    // change it is dropped, and the next lookup builds a new one.
    if (tagIndex != nullptr && !tagIndex->removed(*start)) tagIndex.reset();
    return start;
}

bool ArxDbgAppXdataX::remove(const wchar_t* tag) {
    resbuf* item = detach(tag);
    if (item == nullptr) return false;
    acutRelRb(item);
    return true;
}

void ArxDbgAppXdataX::GetFlagArray(CStringArray& tags) {
    tags.RemoveAll();
    // Walks the chain rather than asking the index, so listing the tags never builds one.
    // Returning false keeps the walk going to the end, and a tag that occurs twice is listed
    // twice.
    walkTags([&tags](resbuf* tag) {
        if (tag->resval.rstring != nullptr && *tag->resval.rstring != 0) {
            tags.Add(tag->resval.rstring);
        }
        return false;
    });
}

// Getters

resbuf* ArxDbgAppXdataX::findValue(const wchar_t* tag, int valueCode) {
    resbuf* start = findItemStart(tag);
    // Only the node right behind the tag is examined. A list starts with a 1002 brace and so fails
    // the code test, and a value stored by setReal is not found by getDistance although both are
    // doubles.
    if (start == nullptr || start->rbnext == nullptr || start->rbnext->restype != valueCode) {
        return nullptr;
    }
    return start->rbnext;
}

bool ArxDbgAppXdataX::getGenericReal(const wchar_t* tag, double& value, int valueCode) {
    resbuf* node = findValue(tag, valueCode);
    if (node == nullptr) return false;
    value = node->resval.rreal;
    return true;
}

bool ArxDbgAppXdataX::getGenericString(const wchar_t* tag, CString& value, int valueCode) {
    resbuf* node = findValue(tag, valueCode);
    if (node == nullptr) return false;
    // The CString takes its own copy, so the result outlives later changes to the chain.
    value = node->resval.rstring;
    return true;
}

bool ArxDbgAppXdataX::getGenericPoint(const wchar_t* tag, AcGePoint3d& value, int valueCode) {
    resbuf* node = findValue(tag, valueCode);
    if (node == nullptr) return false;
    value = AcGePoint3d(node->resval.rpoint[0], node->resval.rpoint[1], node->resval.rpoint[2]);
    return true;
}

bool ArxDbgAppXdataX::getInteger(const wchar_t* tag, int& value) {
    resbuf* node = findValue(tag, group_code::kInteger);
    if (node == nullptr) return false;
    value = node->resval.rint;
    return true;
}

bool ArxDbgAppXdataX::getLong(const wchar_t* tag, long& value) {
    resbuf* node = findValue(tag, group_code::kLong);
    if (node == nullptr) return false;
    value = node->resval.rlong;
    return true;
}

bool ArxDbgAppXdataX::getDirection(const wchar_t* tag, AcGeVector3d& value) {
    resbuf* node = findValue(tag, group_code::kDirection);
    if (node == nullptr) return false;
    value = AcGeVector3d(node->resval.rpoint[0], node->resval.rpoint[1], node->resval.rpoint[2]);
    return true;
}

bool ArxDbgAppXdataX::getReal(const wchar_t* tag, double& value) {
    return getGenericReal(tag, value, group_code::kReal);
}

bool ArxDbgAppXdataX::getDistance(const wchar_t* tag, double& value) {
    return getGenericReal(tag, value, group_code::kDistance);
}

bool ArxDbgAppXdataX::getScale(const wchar_t* tag, double& value) {
    return getGenericReal(tag, value, group_code::kScale);
}

bool ArxDbgAppXdataX::getString(const wchar_t* tag, CString& value) {
    return getGenericString(tag, value, group_code::kXdataString);
}

bool ArxDbgAppXdataX::getLayer(const wchar_t* tag, CString& value) {
    return getGenericString(tag, value, group_code::kLayerName);
}

bool ArxDbgAppXdataX::getHandle(const wchar_t* tag, AcDbHandle& value) {
    // Read into a local text first, so that value stays untouched when the item is missing or has
    // another code.
    CString text;
    if (!getGenericString(tag, text, group_code::kHandle)) return false;
    value = text.GetString();
    return true;
}

bool ArxDbgAppXdataX::getPoint(const wchar_t* tag, AcGePoint3d& value) {
    return getGenericPoint(tag, value, group_code::kPoint);
}

bool ArxDbgAppXdataX::getPosition(const wchar_t* tag, AcGePoint3d& value) {
    return getGenericPoint(tag, value, group_code::kPosition);
}

bool ArxDbgAppXdataX::getDisplacement(const wchar_t* tag, AcGePoint3d& value) {
    return getGenericPoint(tag, value, group_code::kDisplacement);
}

// Setters

bool ArxDbgAppXdataX::addItem(const wchar_t* tag, uint32_t tagHash, resbuf* value) {
    // Takes ownership at once, so value is freed on every early return. Null means that the caller
    // could not allocate the value node.
    unique_resbuf owned(value);
    if (!owned) return false;
    resbuf* tagNode = newValueNode(group_code::kXdataString, stringValue(tag));
    if (tagNode == nullptr) return false;
    // Both nodes exist by now, so the chain never ends up with a tag that lacks its value.
    itemChain.addTail(tagNode);
    itemChain.addTail(owned.release());
    // The index is told of both nodes in chain order. value is still valid here, as the chain owns
    // it after the release. If either entry fails only the index is dropped; the item stays and
    // the call succeeds.
    if (tagIndex != nullptr &&
        !(tagIndex->appended(*tagNode, tagHash) && tagIndex->appended(*value))) {
        tagIndex.reset();
    }
    return true;
}

bool ArxDbgAppXdataX::setGeneric(const wchar_t* tag, int valueCode, const ads_u_val& value) {
    if (tag == nullptr || *tag == 0) return false;
    // Hashed once, for the lookup and for a new item's entry in the index.
    uint32_t hash = TagIndex::hashOf(tag);
    resbuf* start = findItemStart(tag, hash);
    if (start == nullptr) return addItem(tag, hash, newValueNode(valueCode, value));
    resbuf* node = start->rbnext;
    // An item keeps the code it was created with: to store another kind of value under the same
    // tag, remove the item first.
    if (node == nullptr || node->restype != valueCode) return false;
    // Only the value node changes, not the tag or the links, so the index needs no update.
    return writeValue(*node, value);
}

bool ArxDbgAppXdataX::setInteger(const wchar_t* tag, int value) {
    ads_u_val held{};
    // 70000 is stored as 4464 and 40000 as -25536, which is also what getInteger then returns.
    held.rint = static_cast<int16_t>(value);
    return setGeneric(tag, group_code::kInteger, held);
}

bool ArxDbgAppXdataX::setLong(const wchar_t* tag, long value) {
    // Refuses instead of cutting off, unlike setInteger. The test can only fail a value where long
    // is wider than 32 bits.
    if (value < INT32_MIN || value > INT32_MAX) return false;
    ads_u_val held{};
    held.rlong = static_cast<int32_t>(value);
    return setGeneric(tag, group_code::kLong, held);
}

bool ArxDbgAppXdataX::setReal(const wchar_t* tag, double value) {
    return setGeneric(tag, group_code::kReal, realValue(value));
}

bool ArxDbgAppXdataX::setDistance(const wchar_t* tag, double value) {
    return setGeneric(tag, group_code::kDistance, realValue(value));
}

bool ArxDbgAppXdataX::setScale(const wchar_t* tag, double value) {
    return setGeneric(tag, group_code::kScale, realValue(value));
}

bool ArxDbgAppXdataX::setString(const wchar_t* tag, const wchar_t* value) {
    return setGeneric(tag, group_code::kXdataString, stringValue(value));
}

bool ArxDbgAppXdataX::setHandle(const wchar_t* tag, const AcDbHandle& value) {
    wchar_t text[kHandleTextLength];
    value.getIntoAsciiBuffer(text, kHandleTextLength);
    // The buffer ends with this call, which is fine because writeValue puts a copy of the text
    // into the node.
    return setGeneric(tag, group_code::kHandle, stringValue(text));
}

bool ArxDbgAppXdataX::setPoint(const wchar_t* tag, const AcGePoint3d& value) {
    return setGeneric(tag, group_code::kPoint, pointValue(value.x, value.y, value.z));
}

bool ArxDbgAppXdataX::setPosition(const wchar_t* tag, const AcGePoint3d& value) {
    return setGeneric(tag, group_code::kPosition, pointValue(value.x, value.y, value.z));
}

bool ArxDbgAppXdataX::setDisplacement(const wchar_t* tag, const AcGePoint3d& value) {
    return setGeneric(tag, group_code::kDisplacement, pointValue(value.x, value.y, value.z));
}

bool ArxDbgAppXdataX::setDirection(const wchar_t* tag, const AcGeVector3d& value) {
    // Stored as three coordinates like a point; the code alone tells a direction from a point, so
    // getPoint does not find it.
    return setGeneric(tag, group_code::kDirection, pointValue(value.x, value.y, value.z));
}
