#include "ObjectXdata.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <new>

#include "AcDbObject.h"
#include "AcDbRegAppTable.h"
#include "AcDbRegAppTableRecord.h"
#include "ChainBuilder.h"
#include "HostCodes.h"
#include "HostHeap.h"
#include "HostLimits.h"
#include "NodeCount.h"
#include "Utf16.h"
#include "XdataRuleBreak.h"
#include "acut.h"
#include "wcsrt.h"

namespace {

using host_codes::kAppName;
using host_codes::kControlString;
using host_codes::Payload;

const wchar_t* textOf(const resbuf& node) {
    return node.resval.rstring != nullptr ? node.resval.rstring : L"";
}

long nodeSize(const resbuf& node) {
    Payload payload = host_codes::payloadOf(node.restype);
    if (payload == Payload::kString) {
        return host_codes::xdataBytes(payload, static_cast<long>(utf16::length(textOf(node))));
    }
    return host_codes::xdataBytes(payload, node.resval.rbinary.clen);
}

bool copyChunk(const ads_binary& source, ads_binary& copy) {
    copy.clen = source.clen;
    if (source.clen == 0) return true;
    copy.buf = static_cast<char*>(
        HostHeap::allocate(static_cast<size_t>(source.clen), "alloc.host.block"));
    if (copy.buf == nullptr) return false;
    std::memcpy(copy.buf, source.buf, static_cast<size_t>(source.clen));
    return true;
}

// The host's rules for a caller's xdata, one check each: setXData refuses
// by them, and acdbXdataRuleBreaks reports by them.
bool isBadChunk(const ads_binary& chunk) {
    return chunk.clen < 0 || (chunk.clen > 0 && chunk.buf == nullptr);
}

const AcDbRegAppTableRecord* registeredAs(const wchar_t* name, const AcDbRegAppTable* table) {
    return table != nullptr ? table->recordNamed(name) : nullptr;
}

bool isTooLongString(int code, size_t units) {
    return code == host_codes::kXdataString && units > host_limits::kMaxXdataStringUnits;
}

bool isTooLarge(long bytes) {
    return bytes > host_limits::kMaxXdataBytes;
}

// +1 for a control string that is exactly "{", -1 for one that is exactly
// "}", 0 for every other node.
int braceChange(const resbuf& node) {
    if (node.restype != kControlString) return 0;
    const wchar_t* text = textOf(node);
    if (std::wcscmp(text, L"{") == 0) return 1;
    return std::wcscmp(text, L"}") == 0 ? -1 : 0;
}

// A caller's copy of one stored node; null when out of memory.
resbuf* copyNode(const resbuf& source) {
    unique_resbuf copy(acutNewRb(source.restype));
    if (!copy) return nullptr;
    ads_u_val& value = copy.get()->resval;
    bool copied = true;
    switch (host_codes::payloadOf(source.restype)) {
        case Payload::kString:
            copied = acutNewString(textOf(source), value.rstring) == Acad::eOk;
            break;
        case Payload::kChunk:
            copied = copyChunk(source.resval.rbinary, value.rbinary);
            break;
        case Payload::kOther:
            break;
        default:
            value = source.resval;
            break;
    }
    return copied ? copy.release() : nullptr;
}

// Adds a copy of every node of a group; false when one cannot be made.
bool addCopies(ChainBuilder& built, ObjectXdata::Nodes nodes) {
    while (const resbuf* node = nodes.next()) {
        if (!built.add(copyNode(*node))) return false;
    }
    return true;
}

// What a node of a caller's chain becomes in the host: checked and sized,
// then copied into one block, the node followed by its string or bytes.
class StoredNode {
  public:
    StoredNode(const resbuf& source, const AcDbRegAppTable* table)
        : source_(source), payload_(host_codes::payloadOf(source.restype)) {
        status_ = host_codes::isXdataCode(source.restype) ? measure(table) : Acad::eInvalidResBuf;
    }

    Acad::ErrorStatus status() const { return status_; }
    long bytes() const { return bytes_; }
    // The copy, or null when out of memory; only after an eOk status.
    resbuf* make() const {
        void* block = HostHeap::allocate(sizeof(resbuf) + dataBytes_, "alloc.host.node");
        if (block == nullptr) return nullptr;
        auto* node = static_cast<resbuf*>(block);
        std::memset(node, 0, sizeof(resbuf));
        node->restype = source_.restype;
        char* data = reinterpret_cast<char*>(node + 1);
        if (dataBytes_ > 0) std::memcpy(data, data_, dataBytes_);
        if (payload_ == Payload::kString) {
            node->resval.rstring = reinterpret_cast<wchar_t*>(data);
        } else if (payload_ == Payload::kChunk) {
            node->resval.rbinary.clen = source_.resval.rbinary.clen;
            node->resval.rbinary.buf = dataBytes_ > 0 ? data : nullptr;
        } else if (payload_ != Payload::kOther) {
            node->resval = source_.resval;
        }
        ++host_detail::liveNodeCount;
        return node;
    }

  private:
    Acad::ErrorStatus measure(const AcDbRegAppTable* table) {
        if (payload_ == Payload::kChunk) {
            const ads_binary& chunk = source_.resval.rbinary;
            if (isBadChunk(chunk)) return Acad::eInvalidResBuf;
            data_ = chunk.buf;
            dataBytes_ = static_cast<size_t>(chunk.clen);
            bytes_ = host_codes::xdataBytes(payload_, chunk.clen);
            return Acad::eOk;
        }
        if (payload_ != Payload::kString) {
            bytes_ = host_codes::xdataBytes(payload_, 0);
            return Acad::eOk;
        }
        const wchar_t* text = textOf(source_);
        if (source_.restype == kAppName) {  // kept as the name was registered
            const AcDbRegAppTableRecord* record = registeredAs(text, table);
            if (record == nullptr) return Acad::eRegappIdNotFound;
            text = record->name();
        }
        size_t characters = 0;
        size_t units = utf16::measure(text, characters);
        if (isTooLongString(source_.restype, units)) return Acad::eStringTooLong;
        data_ = text;
        dataBytes_ = (characters + 1) * sizeof(wchar_t);
        bytes_ = host_codes::xdataBytes(payload_, static_cast<long>(units));
        return Acad::eOk;
    }

    const resbuf& source_;
    Payload payload_;
    Acad::ErrorStatus status_;
    const void* data_ = nullptr;
    size_t dataBytes_ = 0;
    long bytes_ = 0;
};

}  // namespace

// A stored node owns no block apart from its own.
void ObjectXdata::ReleaseStoredChain::operator()(resbuf* chain) const noexcept {
    while (chain != nullptr) {
        resbuf* next = chain->rbnext;
        HostHeap::release(chain);
        --host_detail::liveNodeCount;
        chain = next;
    }
}

const wchar_t* ObjectXdata::applicationOf(const Group& group) {
    return group.chain ? textOf(*group.chain) : group.packed.application();
}

bool ObjectXdata::removes(const Group& group) {
    return group.chain ? group.chain->rbnext == nullptr : !group.packed.hasValues();
}

const ObjectXdata::Group* ObjectXdata::find(const wchar_t* regappName) const {
    if (regappName == nullptr) return nullptr;
    for (const Group& group : groups_) {
        if (_wcsicmp(applicationOf(group), regappName) == 0) return &group;
    }
    return nullptr;
}

Acad::ErrorStatus ObjectXdata::copyOf(const wchar_t* regappName, resbuf*& copy) const {
    copy = nullptr;
    const Group* group = find(regappName);
    if (group == nullptr) return Acad::eOk;
    ChainBuilder built;
    if (!addCopies(built, nodesOf(*group))) return Acad::eOutOfMemory;
    copy = built.release();
    return Acad::eOk;
}

Acad::ErrorStatus ObjectXdata::copyOfAll(resbuf*& copy) const {
    copy = nullptr;
    if (groups_.empty()) return Acad::eOk;
    ChainBuilder built;
    if (!built.add(acutNewRb(host_codes::kStartOfXdata))) return Acad::eOutOfMemory;
    for (const Group& group : groups_) {
        if (!addCopies(built, nodesOf(group))) return Acad::eOutOfMemory;
    }
    copy = built.release();
    return Acad::eOk;
}

Acad::ErrorStatus ObjectXdata::storeGroups(const resbuf* chain, const AcDbRegAppTable* table,
                                           std::vector<Group>& groups) {
    if (chain == nullptr) return Acad::eNullPtr;
    if (chain->restype != kAppName) return Acad::eBadDxfSequence;
    resbuf* tail = nullptr;
    for (const resbuf* node = chain; node != nullptr; node = node->rbnext) {
        StoredNode stored(*node, table);
        if (stored.status() != Acad::eOk) return stored.status();
        StoredChain copy(stored.make());
        if (!copy) return Acad::eOutOfMemory;
        tail = copy.get();
        if (node->restype == kAppName) {
            groups.push_back(Group{std::move(copy), 0, nullptr, XdataBlock()});
        } else {
            groups.back().last->rbnext = copy.release();
        }
        groups.back().last = tail;
        groups.back().bytes += stored.bytes();
    }
    return Acad::eOk;
}

bool ObjectXdata::sameApplication(const Group& a, const Group& b) {
    return _wcsicmp(applicationOf(a), applicationOf(b)) == 0;
}

// A group held is dropped or replaced when fresh names its application, so
// its bytes count only when fresh does not; of fresh, the last group of each
// application decides, and counts unless it removes. The groups held name each
// application once (replace keeps them so), which makes this the total of the
// groups replace leaves.
long ObjectXdata::totalAfter(const std::vector<Group>& fresh) const {
    long total = 0;
    for (const Group& group : groups_) {
        bool named = std::any_of(fresh.begin(), fresh.end(),
                                 [&group](const Group& f) { return sameApplication(group, f); });
        if (!named) total += group.bytes;
    }
    for (auto group = fresh.begin(); group != fresh.end(); ++group) {
        bool last = std::none_of(group + 1, fresh.end(),
                                 [&group](const Group& f) { return sameApplication(*group, f); });
        if (last && !removes(*group)) total += group->bytes;
    }
    return total;
}

// The caller's chain is checked, sized and copied in one pass, one block per
// node; the groups already held keep the sizes counted when they came.
Acad::ErrorStatus ObjectXdata::replace(const resbuf* chain, const AcDbRegAppTable* table) {
    std::vector<Group> fresh;
    Acad::ErrorStatus status = storeGroups(chain, table, fresh);
    if (status != Acad::eOk) return status;
    if (isTooLarge(totalAfter(fresh))) return Acad::eXdataSizeExceeded;
    // The one allocation the commit may need comes first, so that from here on
    // nothing can fail. Each fresh group then replaces the group of its
    // application in place, or removes it, or is added at the end; what is
    // replaced or removed is freed as it goes, the removing groups with fresh.
    groups_.reserve(groups_.size() + fresh.size());
    for (Group& group : fresh) commit(group);
    return Acad::eOk;
}

void ObjectXdata::keepAsFound(XdataBlock packed, long counted) {
    groups_.push_back(Group{StoredChain(), counted, nullptr, std::move(packed)});
}

void ObjectXdata::commit(Group& group) {
    auto same = std::find_if(groups_.begin(), groups_.end(),
                             [&group](const Group& held) { return sameApplication(held, group); });
    if (same == groups_.end()) {
        if (!removes(group)) groups_.push_back(std::move(group));
    } else if (removes(group)) {
        groups_.erase(same);
    } else {
        *same = std::move(group);
    }
}

long ObjectXdata::chainSize(const resbuf* chain) {
    long total = 0;
    for (const resbuf* node = chain; node != nullptr; node = node->rbnext) {
        total += nodeSize(*node);
    }
    return total;
}

Acad::ErrorStatus acdbXdataRuleBreaks(const resbuf* xdata, const AcDbRegAppTable* table,
                                      std::vector<XdataRuleBreak>& breaks) {
    using Rule = XdataRuleBreak::Rule;
    try {
        const wchar_t* application = nullptr;
        std::vector<const resbuf*> open;  // the group's "{" nodes not closed yet
        auto endGroup = [&] {
            for (const resbuf* brace : open) {
                breaks.push_back({Rule::kUnbalancedBrace, brace, application, 0});
            }
            open.clear();
        };
        const resbuf* node = xdata;
        if (node != nullptr && node->restype == host_codes::kStartOfXdata) node = node->rbnext;
        for (; node != nullptr; node = node->rbnext) {
            auto report = [&](Rule rule, long amount) {
                breaks.push_back({rule, node, application, amount});
            };
            Payload payload = host_codes::payloadOf(node->restype);
            if (node->restype == kAppName) {
                endGroup();
                application = textOf(*node);
                if (registeredAs(application, table) == nullptr) {
                    report(Rule::kUnregisteredApplication, 0);
                }
            } else if (!host_codes::isXdataCode(node->restype)) {
                report(Rule::kNotXdataCode, 0);
            } else if (payload == Payload::kChunk && isBadChunk(node->resval.rbinary)) {
                report(Rule::kBadChunk, 0);
            } else if (payload == Payload::kString) {
                size_t units = utf16::length(textOf(*node));
                if (isTooLongString(node->restype, units)) {
                    report(Rule::kStringTooLong, static_cast<long>(units));
                }
            }
            int change = braceChange(*node);
            if (change > 0) {
                open.push_back(node);
            } else if (change < 0 && open.empty()) {
                report(Rule::kUnbalancedBrace, 0);
            } else if (change < 0) {
                open.pop_back();
            }
        }
        endGroup();
        long bytes = ObjectXdata::chainSize(xdata);
        if (isTooLarge(bytes)) breaks.push_back({Rule::kTooLarge, nullptr, nullptr, bytes});
    } catch (const std::bad_alloc&) {
        return Acad::eOutOfMemory;
    }
    return Acad::eOk;
}
