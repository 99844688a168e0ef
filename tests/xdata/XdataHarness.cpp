/*
 * Turns a byte string into a series of operations on an xdata store and checks the answers against
 * a plain reference walk written here. The input bytes choose a starting chain, then up to 48
 * operations, their tags, values and faults. A check typically snapshots the store's items as
 * plain nodes, runs one operation, snapshots again and compares the result with what the reference
 * predicts. One store, one database and one open entity last for the whole run, so a step sees
 * what earlier steps left behind. A check answers with an empty string when it holds, and the
 * first description of a failure ends the run.
 */
#include "XdataHarness.h"

#include <cstring>
#include <cwchar>
#include <optional>
#include <vector>

#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "ArxDbgAppXdataX.h"
#include "ArxDbgAppXdataXList.h"
#include "ArxDbgAppXdataXListIterator.h"
#include "CMemoryException.h"
#include "FaultSites.h"
#include "HostHeapCounts.h"
#include "acut.h"
#include "wcsrt.h"

namespace {

// Reads the input a byte at a time; zeros once it runs out.
class Bytes {
  public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    unsigned next() { return used_ < size_ ? data_[used_++] : 0; }
    // Takes one byte modulo count, so count must not be zero and results stay under 256. A byte of
    // 27 with a count of 12 gives 3. Once the input is used up the answer is 0, the first choice
    // in a switch.
    unsigned below(unsigned count) { return next() % count; }
    // Run::go stops on this; a check already under way simply goes on with zeros.
    bool atEnd() const { return used_ >= size_; }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t used_ = 0;
};

// Tags and strings differ in case only here and there, so that matches
// ignoring case are common; null stands for a null string. Letters outside
// ASCII keep their case, and a character outside the Basic Multilingual Plane
// takes two UTF-16 units.
const wchar_t* const kWords[] = {L"A",      L"a",           L"B",          L"Tag", L"TAG",
                                 L"",       nullptr,        L"{",          L"}",   L"\u00C4",
                                 L"\u00E4", L"\U0001F600x", L"\U0001F600X"};
constexpr unsigned kWordCount = sizeof(kWords) / sizeof(kWords[0]);

// One node as the reference reads it: its code and its value, null strings
// taken as empty (as the host stores them).
struct RefNode {
    // The code decides which of the fields below read() fills. The rest keep their zero defaults,
    // which lets sameNodes compare them without looking at the code.
    int code = 0;
    // Kept apart from text because a null string can neither match a tag nor count as a brace,
    // though it compares equal to an empty one in sameNodes.
    bool nullString = false;
    std::wstring text;
    double numbers[3] = {0, 0, 0};
    long integer = 0;
};

// Copies the values out of the chain, so the result stays valid after the chain is freed or
// changed. The chain still belongs to the caller.
std::vector<RefNode> read(const resbuf* chain) {
    std::vector<RefNode> nodes;
    for (const resbuf* n = chain; n != nullptr; n = n->rbnext) {
        RefNode ref;
        ref.code = n->restype;
        // 1004 is left out of the string codes because it holds binary data and has its own branch
        // below.
        if ((ref.code >= 1000 && ref.code <= 1003) || ref.code == 1005) {
            ref.nullString = n->resval.rstring == nullptr;
            ref.text = ref.nullString ? L"" : n->resval.rstring;
        } else if (ref.code >= 1010 && ref.code <= 1013) {
            for (int i = 0; i < 3; ++i) ref.numbers[i] = n->resval.rpoint[i];
        } else if (ref.code >= 1040 && ref.code <= 1042) {
            ref.numbers[0] = n->resval.rreal;
        } else if (ref.code == 1070) {
            ref.integer = n->resval.rint;
        } else if (ref.code == 1071) {
            ref.integer = n->resval.rlong;
        } else if (ref.code == 1004) {
            // Of binary data just the length is kept, so two chunks of equal length compare equal.
            ref.integer = n->resval.rbinary.clen;
        }
        nodes.push_back(ref);
    }
    return nodes;
}

// nullString is not compared. The numbers are compared bit by bit, so 0.0 and -0.0 count as
// different: a setter or a copy has to keep the sign of a zero.
bool sameNodes(const std::vector<RefNode>& a, const std::vector<RefNode>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].code != b[i].code || a[i].text != b[i].text || a[i].integer != b[i].integer ||
            std::memcmp(a[i].numbers, b[i].numbers, sizeof(a[i].numbers)) != 0) {
            return false;
        }
    }
    return true;
}

// A 1002 node with a null string or with text other than a single brace leaves the level as it is.
int braceChange(const RefNode& node) {
    if (node.code != 1002 || node.nullString) return 0;
    if (node.text == L"{") return 1;
    return node.text == L"}" ? -1 : 0;
}

// The reference walk: indexes of the tags at level 0, in order.
std::vector<size_t> referenceTags(const std::vector<RefNode>& nodes) {
    std::vector<size_t> tags;
    int level = 0;
    size_t i = 0;
    while (i < nodes.size()) {
        if (nodes[i].code == 1002) {
            // Braces are counted without a check for balance. A stray closing brace takes the
            // level to -1, and tags are not listed again until it is back at 0.
            level += braceChange(nodes[i++]);
        } else if (nodes[i].code == 1000 && level == 0) {
            tags.push_back(i);
            // A bare tag at the end is still listed, though it has no value.
            if (i + 1 >= nodes.size()) break;
            // Steps over the tag and its value, so a string value is not taken for a tag: three
            // 1000 nodes A, B, C give tags at 0 and 2. If a 1002 node follows, the step is just 1,
            // so that the branch above counts the brace.
            i += nodes[i + 1].code == 1002 ? 1 : 2;
        } else {
            ++i;
        }
    }
    return tags;
}

// Level at node index: the braces before it.
int levelBefore(const std::vector<RefNode>& nodes, size_t index) {
    // Counts braces from the start without skipping values, which gives checkFlags a second way to
    // confirm that referenceTags listed no nested tag.
    int level = 0;
    for (size_t i = 0; i < index; ++i) level += braceChange(nodes[i]);
    return level;
}

// Index of the first level-0 tag matching tag ignoring case, or npos.
size_t referenceFind(const std::vector<RefNode>& nodes, const wchar_t* tag) {
    // With duplicates the first match wins, even if its value has another type than the caller
    // wants. An empty tag can match a tag node whose string is empty, but not one whose string is
    // null.
    if (tag == nullptr) return std::wstring::npos;
    for (size_t index : referenceTags(nodes)) {
        if (!nodes[index].nullString && _wcsicmp(nodes[index].text.c_str(), tag) == 0) {
            return index;
        }
    }
    return std::wstring::npos;
}

// Index of the last node of the item that starts at start, or npos.
size_t referenceEnd(const std::vector<RefNode>& nodes, size_t start) {
    // The level is counted from the tag, not from the start of the chain. A plain value leaves it
    // at 0 at once, so the item ends at start + 1. With a tag at 0, an opening brace at 1, an
    // integer at 2 and a closing brace at 3, the levels run 1, 1, 0 and the answer is 3. A list
    // that is not closed gives npos.
    int level = 0;
    for (size_t i = start + 1; i < nodes.size(); ++i) {
        level += braceChange(nodes[i]);
        if (level == 0) return i;
    }
    return std::wstring::npos;
}

// The kinds of value the accessors handle, by code.
const int kKindCodes[] = {1070, 1071, 1040, 1041, 1042, 1000, 1003, 1005, 1010, 1011, 1012, 1013};
constexpr unsigned kKindCount = sizeof(kKindCodes) / sizeof(kKindCodes[0]);

// Reads tag with the getter of code; the value read, as a node, in value.
bool get(ArxDbgAppXdataX& store, int code, const wchar_t* tag, RefNode& value) {
    // The code is filled in even when the getter finds nothing, so callers must look at the
    // returned flag before using value.
    value.code = code;
    bool found = false;
    switch (code) {
        case 1070: {
            // getInteger fills an int while the reference node holds a long, hence the local;
            // getLong can fill the node directly.
            int v = 0;
            found = store.getInteger(tag, v);
            value.integer = v;
            break;
        }
        case 1071:
            found = store.getLong(tag, value.integer);
            break;
        case 1040:
            found = store.getReal(tag, value.numbers[0]);
            break;
        case 1041:
            found = store.getDistance(tag, value.numbers[0]);
            break;
        case 1042:
            found = store.getScale(tag, value.numbers[0]);
            break;
        case 1000:
        case 1003: {
            CString v;
            found = code == 1000 ? store.getString(tag, v) : store.getLayer(tag, v);
            value.text = v.GetString();
            break;
        }
        case 1005: {
            AcDbHandle v;
            found = store.getHandle(tag, v);
            // The handle goes back to text to fit the node. Its spelling may differ from the
            // stored string, which is why sameValue compares handles as numbers.
            wchar_t text[256];
            v.getIntoAsciiBuffer(text);
            value.text = text;
            break;
        }
        case 1013: {
            AcGeVector3d v;
            found = store.getDirection(tag, v);
            value.numbers[0] = v.x, value.numbers[1] = v.y, value.numbers[2] = v.z;
            break;
        }
        default: {
            AcGePoint3d v;
            found = code == 1010   ? store.getPoint(tag, v)
                    : code == 1011 ? store.getPosition(tag, v)
                                   : store.getDisplacement(tag, v);
            value.numbers[0] = v.x, value.numbers[1] = v.y, value.numbers[2] = v.z;
            break;
        }
    }
    return found;
}

// Sets tag with the setter of code to a value made from seed; what a node of
// that code then holds, in value. Layer names have no setter: false.
bool set(ArxDbgAppXdataX& store, int code, const wchar_t* tag, unsigned seed, RefNode& value) {
    value.code = code;
    // Quarters are exact in binary, so the bitwise comparison needs no tolerance. A seed of 10
    // gives 2.5 and the point (2.5, -2.5, 5); a seed of 0 gives a y of -0.0.
    double d = static_cast<double>(seed) / 4.0;
    AcGePoint3d p(d, -d, d * 2);
    if (code >= 1040 && code <= 1042) value.numbers[0] = d;
    if (code >= 1010 && code <= 1013) {
        value.numbers[0] = p.x, value.numbers[1] = p.y, value.numbers[2] = p.z;
    }
    switch (code) {
        case 1070:
            // The node is expected to keep 16 bits while the setter is handed the full int. A seed
            // of 200 passes 60000 and expects -5536.
            value.integer = static_cast<int16_t>(seed * 300);
            return store.setInteger(tag, static_cast<int>(seed * 300));
        case 1071:
            // Seeds come from one byte, so the largest value is 25500000, which fits a 32-bit
            // long.
            value.integer = static_cast<long>(seed) * 100000;
            return store.setLong(tag, value.integer);
        case 1040:
            return store.setReal(tag, d);
        case 1041:
            return store.setDistance(tag, d);
        case 1042:
            return store.setScale(tag, d);
        case 1000: {
            const wchar_t* text = kWords[seed % kWordCount];
            // Setting a null string is expected to store a string that reads as empty, not to be
            // refused.
            value.text = text ? text : L"";
            return store.setString(tag, text);
        }
        case 1003:
            // The store is not touched here; checkSet counts this code among the refused sets.
            return false;
        case 1005: {
            AcDbHandle handle(seed * 0x1234567ull);
            wchar_t text[256];
            handle.getIntoAsciiBuffer(text);
            value.text = text;
            return store.setHandle(tag, handle);
        }
        case 1010:
            return store.setPoint(tag, p);
        case 1011:
            return store.setPosition(tag, p);
        case 1012:
            return store.setDisplacement(tag, p);
        default:
            return store.setDirection(tag, AcGeVector3d(p.x, p.y, p.z));
    }
}

bool sameValue(const RefNode& a, const RefNode& b) {
    // Works on copies, so the handle texts can be replaced by their numeric values without
    // changing the caller's nodes.
    std::vector<RefNode> left{a}, right{b};
    if (a.code == 1005) {  // compare handles as values, as the getter reads them
        left[0].text = std::to_wstring(AcDbHandle(a.text.c_str()).value());
        right[0].text = std::to_wstring(AcDbHandle(b.text.c_str()).value());
    }
    return sameNodes(left, right);
}

resbuf* randomNode(Bytes& in) {
    // The word is drawn before the kind, and also for kinds that do not use it, so a node takes at
    // least two bytes of input.
    const wchar_t* word = kWords[in.below(kWordCount)];
    int code = 0;
    // Three of the twelve choices make 1000 nodes and two make braces, so tags, values and nesting
    // turn up often, balanced or not.
    switch (in.below(12)) {
        case 0:
        case 1:
        case 2:
            code = 1000;
            break;
        case 3:
            word = L"{", code = 1002;
            break;
        case 4:
            word = L"}", code = 1002;
            break;
        case 5:
            // Keeps the random word, so a 1002 node may hold a null string or text that is not a
            // brace.
            code = 1002;
            break;
        case 6:
            code = kKindCodes[in.below(kKindCount)];
            break;
        case 7:
            code = 1070;
            break;
        case 8:
            code = 1004;
            break;
        case 9:
            // A 1001 node inside the items is what the host splits at; the checks that write to
            // the object make an exception for such chains.
            code = 1001;
            break;
        case 10:
            code = 1071;
            break;
        default:
            code = 1040 + static_cast<int>(in.below(3));
            break;
    }
    resbuf* node = acutNewRb(code);
    if (node == nullptr) return nullptr;
    if ((code >= 1000 && code <= 1003) || code == 1005) {
        if (word != nullptr) acutNewString(word, node->resval.rstring);
    } else if (code == 1070) {
        node->resval.rint = static_cast<int16_t>(in.next());
    } else if (code == 1071) {
        node->resval.rlong = static_cast<int32_t>(in.next() * 1000);
    } else if (code == 1004) {
        // An empty chunk, with no buffer to allocate.
        node->resval.rbinary.clen = 0;
    } else {
        // Serves reals as well as points: resval is a union, and rreal shares its storage with the
        // first coordinate. Three bytes are taken in either case.
        for (double& x : node->resval.rpoint) x = in.next() / 2.0;
    }
    return node;
}

// Makes up to 39 nodes and hands them to the caller, who must free them or have a store adopt
// them. A count of 0 gives a null chain.
resbuf* randomChain(Bytes& in) {
    resbuf* head = nullptr;
    resbuf* tail = nullptr;
    for (unsigned count = in.below(40); count > 0; --count) {
        resbuf* node = randomNode(in);
        // Ends the chain early if a node cannot be made; the nodes linked so far are still
        // returned.
        if (node == nullptr) break;
        (head == nullptr ? head : tail->rbnext) = node;
        tail = node;
    }
    return head;
}

// The snapshot used by the checks. It goes through a copy made by the store, drops the leading
// name node and frees the copy. A null copy reads as no items, so this must run with no fault
// armed.
std::vector<RefNode> itemsOf(ArxDbgAppXdataX& store) {
    resbuf* copy = store.allocResbufChain();
    std::vector<RefNode> nodes = read(copy ? copy->rbnext : nullptr);
    if (copy != nullptr) acutRelRb(copy);
    return nodes;
}

bool hasCode(const std::vector<RefNode>& nodes, int code) {
    for (const RefNode& node : nodes) {
        if (node.code == code) return true;
    }
    return false;
}

// One run: the store, the object it is written to, and the checks.
class Run {
  public:
    // The entity stays open from here to the destructor, so the checks can write to it and read
    // from it without opening it again.
    explicit Run(Bytes& in) : in_(in) {
        entity_ = new AcDbEntity;
        AcDbObjectId id;
        db_.addAcDbObject(id, entity_);
    }
    // Runs before the members are destroyed, so the entity is closed while its database still
    // exists.
    ~Run() { entity_->close(); }

    std::string go() {
        // The store takes over the random chain. With empty input the chain is null, no step runs
        // and just the final checkFlags is made.
        store_.adoptResbufChain(randomChain(in_));
        for (unsigned step = 0; step < 48 && !in_.atEnd(); ++step) {
            std::string failure = operation();
            if (!failure.empty()) return failure;
        }
        return checkFlags();
    }

  private:
    const wchar_t* randomTag() { return kWords[in_.below(kWordCount)]; }

    std::string operation() {
        switch (in_.below(10)) {
            case 0:
                return checkGet();
            case 1:
                return checkSet();
            case 2:
                return checkRemove();
            case 3:
                return checkFlags();
            case 4:
                return checkAdoptCopy();
            case 5:
                return checkRoundTrip();
            case 6:
                return checkList();
            case 7:
                return checkReread();
            case 8:
                return checkUnderFault();
            default:
                return checkSecondStore();
        }
    }

    // Two lookups in a row: the first may make the store's index, the second
    // goes through it.
    std::string checkGet() {
        std::vector<RefNode> nodes = itemsOf(store_);
        int code = kKindCodes[in_.below(kKindCount)];
        const wchar_t* tag = randomTag();
        size_t start = referenceFind(nodes, tag);
        // A getter should succeed just when the first match has a next node of the code asked for.
        // A bare tag at the end, or a first match of another type, is expected to fail even if a
        // later duplicate would fit.
        bool expected = start != std::wstring::npos && start + 1 < nodes.size() &&
                        nodes[start + 1].code == code;
        for (int lookup = 0; lookup < 2; ++lookup) {
            RefNode value;
            bool found = get(store_, code, tag, value);
            if (found != expected) return "getter disagrees with the reference walk";
            if (found && !sameValue(value, nodes[start + 1])) return "getter read another value";
        }
        return {};
    }

    std::string checkSet() {
        std::vector<RefNode> before = itemsOf(store_);
        int code = kKindCodes[in_.below(kKindCount)];
        const wchar_t* tag = randomTag();
        RefNode value;
        bool done = set(store_, code, tag, in_.next(), value);
        std::vector<RefNode> after = itemsOf(store_);
        size_t start = referenceFind(before, tag);
        // Null and empty tags are refused, and so is 1003, which has no setter.
        bool validTag = tag != nullptr && *tag != 0 && code != 1003;
        // An existing tag must also have a value of the same code: a set replaces a value but does
        // not change its type.
        if (!validTag || (start != std::wstring::npos &&
                          (start + 1 >= before.size() || before[start + 1].code != code))) {
            if (done || !sameNodes(before, after)) return "a refused set changed the store";
            return {};
        }
        if (!done) return "a set that should write reported false";
        std::vector<RefNode> expected = before;
        // A new tag and its value go to the end of the chain; an existing one keeps its place and
        // just its value node changes.
        if (start == std::wstring::npos) {
            RefNode tagNode;
            tagNode.code = 1000;
            tagNode.text = tag;
            expected.push_back(tagNode);
            expected.push_back(value);
        } else {
            expected[start + 1] = value;
        }
        if (!sameNodes(expected, after)) return "set wrote something else than expected";
        return {};
    }

    std::string checkRemove() {
        std::vector<RefNode> before = itemsOf(store_);
        const wchar_t* tag = randomTag();
        size_t start = referenceFind(before, tag);
        // No match, a bare tag at the end and an unclosed list all lead to npos, and for these
        // remove must return false and leave the items alone.
        size_t end = start == std::wstring::npos || start + 1 >= before.size()
                         ? std::wstring::npos
                         : referenceEnd(before, start);
        bool removed = store_.remove(tag);
        std::vector<RefNode> after = itemsOf(store_);
        if (end == std::wstring::npos) {
            if (removed || !sameNodes(before, after)) return "a refused remove changed the store";
            return {};
        }
        if (!removed) return "remove of a closed item failed";
        std::vector<RefNode> expected = before;
        // The range covers the tag through the last node of its item, hence the + 1: a start of 2
        // and an end of 5 take out four nodes.
        expected.erase(expected.begin() + static_cast<long>(start),
                       expected.begin() + static_cast<long>(end) + 1);
        if (!sameNodes(expected, after)) return "remove took the wrong nodes";
        return {};
    }

    std::string checkFlags() {
        std::vector<RefNode> nodes = itemsOf(store_);
        CStringArray tags;
        store_.GetFlagArray(tags);
        std::vector<std::wstring> expected;
        for (size_t index : referenceTags(nodes)) {
            if (levelBefore(nodes, index) != 0) return "the reference listed a nested tag";
            // Tags that are empty or null are not expected in the list, while duplicates are, in
            // chain order and with their own case.
            if (!nodes[index].text.empty()) expected.push_back(nodes[index].text);
        }
        if (static_cast<size_t>(tags.GetSize()) != expected.size()) return "tag list length";
        for (size_t i = 0; i < expected.size(); ++i) {
            if (expected[i] != tags[static_cast<int>(i)].GetString()) return "tag list differs";
        }
        return {};
    }

    std::string checkAdoptCopy() {
        std::vector<RefNode> before = itemsOf(store_);
        // The copy is complete before the store gives up its old chain. It starts with the name
        // node, so an adoption that kept this node as an item would show up as one node too many.
        store_.adoptResbufChain(store_.allocResbufChain());
        if (!sameNodes(before, itemsOf(store_))) return "adopting a copy changed the items";
        return {};
    }

    std::string checkSecondStore() {
        ArxDbgAppXdataX second(L"APP", nullptr);
        // The copy passes to the second store, so both stores must be able to hold and free their
        // nodes independently.
        second.adoptResbufChain(store_.allocResbufChain());
        if (!sameNodes(itemsOf(second), itemsOf(store_))) return "a copy differs";
        return {};
    }

    // Writes the store to the object and reads it back; the host stores null
    // strings as empty and splits at 1001 nodes, so only chains without those
    // come back node for node.
    std::string checkRoundTrip() {
        std::vector<RefNode> items = itemsOf(store_);
        Acad::ErrorStatus status = store_.setXdata(entity_);
        // Checked before the status, because a refused write must not change the store either.
        if (!sameNodes(items, itemsOf(store_))) return "setXdata changed the store";
        // A refusal is accepted just for chains with a 1001 node among the items.
        if (status != Acad::eOk) return hasCode(items, 1001) ? "" : "host refused a store";
        // The name differs in case from the one written, so the items come back only if
        // application names match ignoring case.
        ArxDbgAppXdataX reader(L"app", &db_);
        reader.getXdata(entity_);
        if (!hasCode(items, 1001)) {
            if (!sameNodes(itemsOf(reader), items)) return "the object gave back other items";
        }
        return {};
    }

    // The store reads its own application's xdata back from the object.
    std::string checkReread() {
        std::vector<RefNode> items = itemsOf(store_);
        // Skipped where the write may split the items or did not succeed, since the object would
        // then hold something else.
        if (hasCode(items, 1001) || store_.setXdata(entity_) != Acad::eOk) return {};
        store_.getXdata(entity_);
        if (!sameNodes(itemsOf(store_), items)) return "reading back gave other items";
        return {};
    }

    // Sends the object's list through copy construction and then assignment over a list made from
    // a null entity, and walks the result both ways. Both counts and the stores at each index must
    // agree with the first list.
    std::string checkList() {
        ArxDbgAppXdataXList list(entity_);
        ArxDbgAppXdataXList copy(list);
        ArxDbgAppXdataXList assigned(nullptr);
        assigned = copy;
        int forwards = 0;
        for (ArxDbgAppXdataXListIterator it(assigned); !it.done(); it.next()) ++forwards;
        int backwards = 0;
        ArxDbgAppXdataXListIterator it(assigned);
        for (it.toLast(); !it.done(); it.previous()) ++backwards;
        if (forwards != list.entries() || backwards != list.entries()) return "list walk count";
        for (int i = 0; i < list.entries(); ++i) {
            if (!sameNodes(itemsOf(*list.at(i)), itemsOf(*assigned.at(i)))) return "list copy";
        }
        int index = list.find(L"APP");
        // The entity has xdata for this name only if an earlier step wrote it, so a missing store
        // is no failure.
        if (index != -1) {
            ArxDbgAppXdataX reader(L"APP", nullptr);
            reader.getXdata(entity_);
            if (!sameNodes(itemsOf(*list.at(index)), itemsOf(reader))) return "list store";
        }
        return {};
    }

    // One operation with the host's n-th allocation failing, once or from then
    // on, n taken from the input: it does what it does with no fault, or fails
    // as it declares and changes nothing.
    std::string checkUnderFault() {
        // Gives 1 to 64. If the operation allocates fewer times than that, the fault does not fire
        // and the operation must behave as usual.
        long nth = 1 + static_cast<long>(in_.below(64));
        FaultSites::Mode mode =
            in_.below(2) ? FaultSites::Mode::fromThenOn : FaultSites::Mode::once;
        switch (in_.below(4)) {
            case 0:
                return setUnderFault(nth, mode);
            case 1:
                return readUnderFault(nth, mode);
            case 2:
                return copyUnderFault(nth, mode);
            default:
                return listUnderFault(nth, mode);
        }
    }

    // Arms the fault for its scope.
    struct Armed {
        Armed(long nth, FaultSites::Mode mode) { FaultSites::failAt("alloc", nth, mode); }
        // Resets on the way out of the scope, also when an exception leaves it, so the checks that
        // follow can allocate again.
        ~Armed() { FaultSites::reset(); }
    };

    std::string setUnderFault(long nth, FaultSites::Mode mode) {
        int code = kKindCodes[in_.below(kKindCount)];
        const wchar_t* tag = randomTag();
        unsigned seed = in_.next();
        // A twin with the same items takes the same set with no fault and supplies the expected
        // result. The tag, code and seed are drawn once for both.
        ArxDbgAppXdataX clean(L"APP", nullptr);
        clean.adoptResbufChain(store_.allocResbufChain());
        RefNode value;
        bool cleanDone = set(clean, code, tag, seed, value);
        std::vector<RefNode> before = itemsOf(store_);
        bool done;
        {
            // The scope holds the set alone; the snapshots around it allocate too and must not
            // meet the fault.
            Armed armed(nth, mode);
            done = set(store_, code, tag, seed, value);
        }
        std::vector<RefNode> after = itemsOf(store_);
        // A false answer is accepted whatever the fault did, provided the items are as before. A
        // true answer must match the twin, both in success and in items.
        if (!done)
            return sameNodes(before, after) ? "" : "a set failed by a fault changed the store";
        if (!cleanDone || !sameNodes(after, itemsOf(clean))) return "a set under a fault differs";
        return {};
    }

    std::string readUnderFault(long nth, FaultSites::Mode mode) {
        std::vector<RefNode> items = itemsOf(store_);
        // An object with no items is skipped because an empty reader is taken below as the sign of
        // a failed read.
        if (items.empty() || hasCode(items, 1001) || store_.setXdata(entity_) != Acad::eOk) {
            return {};
        }
        ArxDbgAppXdataX reader(L"APP", &db_);
        {
            Armed armed(nth, mode);
            reader.getXdata(entity_);
        }
        // A read that yields anything must yield the complete items; part of a chain counts as a
        // failure.
        if (!reader.isEmpty()) {
            return sameNodes(itemsOf(reader), items) ? "" : "a read under a fault gave other items";
        }
        // Gives the reader something to write. If setXdata accepted it after the failed read, it
        // would replace the items the reader could not load, so the store has to answer
        // eOutOfMemory.
        reader.setString(L"NEW", L"after a failed read");
        if (reader.setXdata(entity_) != Acad::eOutOfMemory) return "a failed read let a write in";
        // A fresh reader with no fault armed confirms that the object still holds the original
        // items.
        ArxDbgAppXdataX check(L"APP", &db_);
        check.getXdata(entity_);
        return sameNodes(itemsOf(check), items) ? "" : "a failed read lost the object's items";
    }

    std::string copyUnderFault(long nth, FaultSites::Mode mode) {
        resbuf* copy;
        {
            Armed armed(nth, mode);
            copy = store_.allocResbufChain();
        }
        // Null is the permitted way to fail; a chain that is returned must be complete.
        if (copy == nullptr) return {};
        ArxDbgAppXdataX second(L"APP", nullptr);
        // The second store takes over the copy, which also sees to its release.
        second.adoptResbufChain(copy);
        return sameNodes(itemsOf(second), itemsOf(store_)) ? "" : "a copy under a fault differs";
    }

    std::string listUnderFault(long nth, FaultSites::Mode mode) {
        ArxDbgAppXdataXList clean(entity_);
        // The optional lets the list be constructed inside the armed scope and outlive it, so the
        // comparison below runs with the fault reset.
        std::optional<ArxDbgAppXdataXList> list;
        try {
            Armed armed(nth, mode);
            list.emplace(entity_);
        } catch (CMemoryException* error) {
            // The exception arrives as a pointer, as in MFC, and is released through Delete. The
            // failed emplace leaves the optional empty, so there is nothing to compare.
            error->Delete();
            return {};
        }
        if (list->entries() != clean.entries()) return "a list under a fault lost stores";
        for (int i = 0; i < clean.entries(); ++i) {
            // Names must agree exactly, case included, and in the same order.
            if (std::wcscmp(list->at(i)->getAppName(), clean.at(i)->getAppName()) != 0 ||
                !sameNodes(itemsOf(*list->at(i)), itemsOf(*clean.at(i)))) {
                return "a list under a fault differs";
            }
        }
        return {};
    }

    // One reader shared by the whole run: the order in which checks draw from it decides what a
    // given input means.
    Bytes& in_;
    AcDbDatabase db_;
    AcDbEntity* entity_ = nullptr;
    // Declared after db_, so it is destroyed first and its database pointer stays valid for its
    // whole life.
    ArxDbgAppXdataX store_{L"APP", &db_};
};

}  // namespace

std::string runXdataHarness(const uint8_t* data, size_t size) {
    // The check for leaks compares against this count rather than zero, since nodes may be alive
    // before the run.
    long nodesBefore = HostHeap::liveNodes();
    std::string failure;
    {
        // The block ends the run, its store and its database before the nodes are counted again.
        Bytes in(data, size);
        Run run(in);
        failure = run.go();
    }
    // A failure already found is kept, as it says more than a leak that may follow from it.
    if (failure.empty() && HostHeap::liveNodes() != nodesBefore) failure = "nodes leaked";
    return failure;
}
