/*
 * Keeps pairs of a name and an object id in a list of untyped pointers and owns those pairs. The
 * adding methods choose a position and leave allocation and linking to add, while lookups by name
 * or id go through findFirst, a linear scan from the head. Nodes and pairs are separate
 * allocations, so removal frees both.
 */
#include "SdStrObjIdList.h"

#include <memory>

#include "CompareNoCase.h"
#include "NameOrder.h"
#include "SdStrObjIdNode.h"

namespace {

constexpr int kBlockSize = 10;

SdStrObjIdNode* pairAt(const CPtrList& nodes, POSITION pos) {
    return static_cast<SdStrObjIdNode*>(nodes.GetAt(pos));
}

}  // namespace

SdStrObjIdList::SdStrObjIdList(int caseSensitive)
    : nodes(kBlockSize), caseSensitive(caseSensitive) {}

SdStrObjIdList::~SdStrObjIdList() {
    RemoveAll();
}

POSITION SdStrObjIdList::add(POSITION before, const wchar_t* name, const AcDbObjectId& id) {
    // Until the node exists the unique_ptr holds the pair, so an insertion that throws does not
    // leak it.
    std::unique_ptr<SdStrObjIdNode> pair(new SdStrObjIdNode(name, id));
    POSITION pos =
        before != nullptr ? nodes.InsertBefore(before, pair.get()) : nodes.AddTail(pair.get());
    pair.release();  // the list owns it now
    return pos;
}

POSITION SdStrObjIdList::AddHead(const wchar_t* name, const AcDbObjectId& id) {
    // In an empty list the head position is null, and add then appends, which gives the same
    // result.
    return add(nodes.GetHeadPosition(), name, id);
}

POSITION SdStrObjIdList::AddTail(const wchar_t* name, const AcDbObjectId& id) {
    return add(nullptr, name, id);
}

POSITION SdStrObjIdList::AddAlpha(const wchar_t* name, const AcDbObjectId& id) {
    const wchar_t* text = name != nullptr ? name : L"";
    POSITION pos = nodes.GetHeadPosition();
    // Passing equal names too puts a new one behind its equals: ignoring case, "b" added to a, B,
    // c lands between B and c.
    while (pos != nullptr && compareNames(pairAt(nodes, pos)->name, text, caseSensitive) <= 0) {
        nodes.GetNext(pos);
    }
    return add(pos, text, id);
}

int SdStrObjIdList::GetAtIndex(int index, CString& name, AcDbObjectId& id) const {
    POSITION pos = nodes.FindIndex(index);
    if (pos == nullptr) return 0;
    const SdStrObjIdNode* pair = pairAt(nodes, pos);
    name = pair->name;
    id = pair->id;
    return 1;
}

// Returns the first match in list order, so later duplicates are not seen. A match on the third
// node sets index to 2; without a match index keeps its value.
template <class Match>
SdStrObjIdNode* SdStrObjIdList::findFirst(Match match, int& index) const {
    int passed = 0;
    for (POSITION pos = nodes.GetHeadPosition(); pos != nullptr; ++passed) {
        auto* pair = static_cast<SdStrObjIdNode*>(nodes.GetNext(pos));
        if (match(*pair)) {
            index = passed;
            return pair;
        }
    }
    return nullptr;
}

SdStrObjIdNode* SdStrObjIdList::findByName(const CString& name, int& index) const {
    // Ignores case whatever caseSensitive says; that flag affects only AddAlpha.
    return findFirst(
        [&name](const SdStrObjIdNode& pair) { return compareNoCase(pair.name, name) == 0; }, index);
}

SdStrObjIdNode* SdStrObjIdList::findById(const AcDbObjectId& id, int& index) const {
    return findFirst([&id](const SdStrObjIdNode& pair) { return c5ObjIdIsEqualTo(pair.id, id); },
                     index);
}

int SdStrObjIdList::GetIndexFor(const AcDbObjectId& id, int& index) const {
    return findById(id, index) != nullptr ? 1 : 0;
}

int SdStrObjIdList::GetIndexFor(const CString& name, int& index) const {
    return findByName(name, index) != nullptr ? 1 : 0;
}

int SdStrObjIdList::GetMatchFor(const CString& name, AcDbObjectId& id) const {
    int index = 0;
    const SdStrObjIdNode* pair = findByName(name, index);
    if (pair == nullptr) return 0;
    id = pair->id;
    return 1;
}

int SdStrObjIdList::GetMatchFor(const AcDbObjectId& id, CString& name) const {
    int index = 0;
    const SdStrObjIdNode* pair = findById(id, index);
    if (pair == nullptr) return 0;
    name = pair->name;
    return 1;
}

int SdStrObjIdList::Rename(const CString& oldName, const CString& newName) {
    int index = 0;
    SdStrObjIdNode* pair =
        findFirst([&oldName](const SdStrObjIdNode& pair) { return pair.name == oldName; }, index);
    if (pair == nullptr) return 0;
    pair->name = newName;
    return 1;
}
void SdStrObjIdList::RemoveAt(int index) {
    POSITION pos = nodes.FindIndex(index);
    if (pos == nullptr) return;
    // The pair is reached through its node, so it must be deleted before the node goes.
    delete pairAt(nodes, pos);
    nodes.RemoveAt(pos);
}

void SdStrObjIdList::RemoveAll() {
    for (POSITION pos = nodes.GetHeadPosition(); pos != nullptr;) {
        // GetNext yields the pair and advances; the nodes stay linked until the loop ends.
        delete static_cast<SdStrObjIdNode*>(nodes.GetNext(pos));
    }
    nodes.RemoveAll();
}

int SdStrObjIdList::Count() const {
    return nodes.GetCount();
}
