#include "ObjectXdata.h"

#include <algorithm>
#include <cstring>

#include "AcDbObject.h"
#include "AcDbRegAppTable.h"
#include "AcDbRegAppTableRecord.h"
#include "HostCodes.h"
#include "HostHeap.h"
#include "Utf16.h"
#include "acut.h"
#include "wcsrt.h"

namespace {

using host_codes::kAppName;
using host_codes::Payload;
constexpr size_t kMaxStringUnits = 255;

const wchar_t* textOf(const resbuf& node) {
    return node.resval.rstring != nullptr ? node.resval.rstring : L"";
}

long nodeSize(const resbuf& node) {
    constexpr long kCodeBytes = 2;
    switch (host_codes::payloadOf(node.restype)) {
        case Payload::kString:
            return kCodeBytes + 2 + 2 * static_cast<long>(utf16::length(textOf(node)));
        case Payload::kChunk:
            return kCodeBytes + 1 + std::max<long>(0, node.resval.rbinary.clen);
        case Payload::kPoint:
            return kCodeBytes + 24;
        case Payload::kReal:
            return kCodeBytes + 8;
        case Payload::kShort:
            return kCodeBytes + 2;
        case Payload::kLong:
            return kCodeBytes + 4;
        case Payload::kOther:
            break;
    }
    return 0;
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

// A host copy of one checked node, its string replaced by text when text is
// given; null when out of memory.
resbuf* copyNode(const resbuf& source, const wchar_t* text = nullptr) {
    unique_resbuf copy(acutNewRb(source.restype));
    if (!copy) return nullptr;
    ads_u_val& value = copy.get()->resval;
    bool copied = true;
    switch (host_codes::payloadOf(source.restype)) {
        case Payload::kString:
            copied = acutNewString(text ? text : textOf(source), value.rstring) == Acad::eOk;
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

// Builds a chain node by node; owns what it built until release() hands it
// out, and frees it otherwise.
class ChainBuilder {
  public:
    ChainBuilder() = default;

    // False (and node is not taken) when node is null.
    bool add(resbuf* node) {
        if (node == nullptr) return false;
        if (!head_) {
            head_.reset(node);
        } else {
            tail_->rbnext = node;
        }
        tail_ = node;
        return true;
    }
    bool addCopies(const resbuf* chain) {
        for (const resbuf* node = chain; node != nullptr; node = node->rbnext) {
            if (!add(copyNode(*node))) return false;
        }
        return true;
    }
    [[nodiscard]] resbuf* release() {
        tail_ = nullptr;
        return head_.release();
    }

  private:
    unique_resbuf head_;
    resbuf* tail_ = nullptr;
};

}  // namespace

const resbuf* ObjectXdata::find(const wchar_t* regappName) const {
    if (regappName == nullptr) return nullptr;
    for (const Chain& group : groups_) {
        if (_wcsicmp(textOf(*group.get()), regappName) == 0) return group.get();
    }
    return nullptr;
}

Acad::ErrorStatus ObjectXdata::copyOf(const wchar_t* regappName, resbuf*& copy) const {
    copy = nullptr;
    const resbuf* group = find(regappName);
    if (group == nullptr) return Acad::eOk;
    ChainBuilder built;
    if (!built.addCopies(group)) return Acad::eOutOfMemory;
    copy = built.release();
    return Acad::eOk;
}

Acad::ErrorStatus ObjectXdata::copyOfAll(resbuf*& copy) const {
    copy = nullptr;
    if (groups_.empty()) return Acad::eOk;
    ChainBuilder built;
    if (!built.add(acutNewRb(host_codes::kStartOfXdata))) return Acad::eOutOfMemory;
    for (const Chain& group : groups_) {
        if (!built.addCopies(group.get())) return Acad::eOutOfMemory;
    }
    copy = built.release();
    return Acad::eOk;
}

Acad::ErrorStatus ObjectXdata::checkNode(const resbuf& node, const AcDbRegAppTable* table) {
    if (!host_codes::isXdataCode(node.restype)) return Acad::eInvalidResBuf;
    if (node.restype == kAppName && (table == nullptr || !table->has(node.resval.rstring))) {
        return Acad::eRegappIdNotFound;
    }
    if (node.restype == host_codes::kXdataString && utf16::length(textOf(node)) > kMaxStringUnits) {
        return Acad::eStringTooLong;
    }
    const ads_binary& chunk = node.resval.rbinary;
    if (host_codes::payloadOf(node.restype) == Payload::kChunk &&
        (chunk.clen < 0 || (chunk.clen > 0 && chunk.buf == nullptr))) {
        return Acad::eInvalidResBuf;
    }
    return Acad::eOk;
}

Acad::ErrorStatus ObjectXdata::copyGroups(const resbuf* chain, const AcDbRegAppTable* table,
                                          std::vector<Chain>& groups) {
    if (chain == nullptr) return Acad::eNullPtr;
    if (chain->restype != kAppName) return Acad::eBadDxfSequence;
    for (const resbuf* node = chain; node != nullptr; node = node->rbnext) {
        Acad::ErrorStatus status = checkNode(*node, table);
        if (status != Acad::eOk) return status;
    }
    for (const resbuf* node = chain; node != nullptr;) {
        ChainBuilder group;
        const wchar_t* registered = table->recordNamed(node->resval.rstring)->name();
        if (!group.add(copyNode(*node, registered))) return Acad::eOutOfMemory;
        for (node = node->rbnext; node != nullptr && node->restype != kAppName;
             node = node->rbnext) {
            if (!group.add(copyNode(*node))) return Acad::eOutOfMemory;
        }
        Chain copied(group.release());
        groups.push_back(std::move(copied));
    }
    return Acad::eOk;
}

std::vector<resbuf*> ObjectXdata::merged(const std::vector<Chain>& fresh) const {
    std::vector<resbuf*> result;
    for (const Chain& group : groups_) result.push_back(group.get());
    for (const Chain& group : fresh) {
        auto same = std::find_if(result.begin(), result.end(), [&group](const resbuf* kept) {
            return _wcsicmp(textOf(*kept), textOf(*group.get())) == 0;
        });
        bool removes = group.get()->rbnext == nullptr;
        if (same == result.end()) {
            if (!removes) result.push_back(group.get());
        } else if (removes) {
            result.erase(same);
        } else {
            *same = group.get();
        }
    }
    return result;
}

Acad::ErrorStatus ObjectXdata::replace(const resbuf* chain, const AcDbRegAppTable* table) {
    std::vector<Chain> fresh;
    Acad::ErrorStatus status = copyGroups(chain, table, fresh);
    if (status != Acad::eOk) return status;
    std::vector<resbuf*> result = merged(fresh);
    long total = 0;
    for (const resbuf* group : result) total += chainSize(group);
    if (total > AcDbObject::kMaxXdataBytes) return Acad::eXdataSizeExceeded;

    // Commit: move every kept chain, old or new, into place; the rest is freed
    // with the vectors that still own it.
    std::vector<Chain> kept;
    kept.reserve(result.size());
    for (resbuf* group : result) {
        for (std::vector<Chain>* owner : {&groups_, &fresh}) {
            auto found = std::find_if(owner->begin(), owner->end(),
                                      [group](const Chain& c) { return c.get() == group; });
            if (found != owner->end()) kept.push_back(std::move(*found));
        }
    }
    groups_.swap(kept);
    return Acad::eOk;
}

long ObjectXdata::chainSize(const resbuf* chain) {
    long total = 0;
    for (const resbuf* node = chain; node != nullptr; node = node->rbnext) {
        total += nodeSize(*node);
    }
    return total;
}
