/*
 * Copies result-buffer nodes and chains, and builds chains of points. The kind of value that
 * group_code gives for a node's code decides which member is copied and which nodes are refused.
 * Chain copies pass each node through the single-node copy and collect the results in a
 * ChainBuilder, which skips the null a refused node gives.
 */
#include "ArxRbOper.h"

#include <cstring>

#include "ChainCopies.h"
#include "CrtHeap.h"
#include "GroupCode.h"
#include "UniqueResbuf.h"
#include "acut.h"
#include "wcsrt.h"

namespace {

// Copies a binary chunk's bytes into a new block of the runtime's heap (the
// host frees it with free()); false when the block cannot be allocated.
bool copyBinaryChunk(const ads_binary& source, ads_binary& copy) {
    // A null buffer or a length of 0 or less counts as a successful copy of an empty chunk: a clen
    // of -1 gives count 0, a null buf and true.
    int16_t count = source.buf != nullptr && source.clen > 0 ? source.clen : 0;
    copy.clen = count;
    copy.buf = nullptr;
    if (count == 0) return true;
    copy.buf = static_cast<char*>(CrtHeap::allocate(static_cast<size_t>(count)));
    if (copy.buf == nullptr) return false;
    std::memcpy(copy.buf, source.buf, static_cast<size_t>(count));
    return true;
}

// Copies the value of source into copy by the kind of value its code holds;
// false when that kind is not copied or a payload cannot be allocated.
bool copyValue(const resbuf& source, resbuf& copy) {
    using group_code::ValueKind;
    // Group codes and host types share the cases: code 40 lies in 38 .. 59, so it is copied as a
    // real just as RTREAL is.
    switch (group_code::valueKind(source.restype)) {
        case ValueKind::kShort:
            copy.resval.rint = source.resval.rint;
            return true;
        case ValueKind::kReal:
            copy.resval.rreal = source.resval.rreal;
            return true;
        case ValueKind::kLong:
            copy.resval.rlong = source.resval.rlong;
            return true;
        case ValueKind::kString:
            copy.resval.rstring = _wcsdup(source.resval.rstring);
            return true;
        case ValueKind::kPoint:
            std::memcpy(copy.resval.rpoint, source.resval.rpoint, sizeof(ads_point));
            return true;
        case ValueKind::kName:
            // Only the name is duplicated, so the copy refers to the same entity or selection set
            // as the source.
            copy.resval.rlname[0] = source.resval.rlname[0];
            copy.resval.rlname[1] = source.resval.rlname[1];
            return true;
        case ValueKind::kMarker:
            return true;
        case ValueKind::kBinary:
            return copyBinaryChunk(source.resval.rbinary, copy.resval.rbinary);
        // List marks end here, so a chain of RTLB, 40, RTLE is copied as the single 40 node.
        case ValueKind::kOther:
            break;
    }
    return false;
}

}  // namespace

ArxRbOper& ArxRbOper::operator=(const ArxRbOper&) = default;

int ArxRbOper::dxfCodeToDataType(int code) {
    return group_code::dataType(code);
}

resbuf* ArxRbOper::duplicateResbufNode(resbuf* node) {
    if (node == nullptr) return nullptr;
    // The copy keeps the source's own code, not its resolved data type. Until release() the smart
    // pointer owns it, so a failed value copy frees the node.
    unique_resbuf copy(acutNewRb(node->restype));
    if (!copy || !copyValue(*node, *copy.get())) return nullptr;
    return copy.release();
}

resbuf* ArxRbOper::duplicateResbufChain(resbuf* chain) {
    ChainBuilder copy;
    addChainCopies(copy, chain, nullptr);
    return copy.release();
}

resbuf* ArxRbOper::duplicateResbufChain(resbuf* start, resbuf* end) {
    if (start == nullptr || end == nullptr) return nullptr;
    ChainBuilder copy;
    // The stop is the node after end, so end itself is copied: in a, b, c, d a run from b to c
    // stops at d.
    addChainCopies(copy, start, end->rbnext);
    return copy.release();
}

resbuf* ArxRbOper::tailOfResbufChain(resbuf* const chain) {
    resbuf* node = chain;
    if (node == nullptr) return nullptr;
    while (node->rbnext != nullptr) node = node->rbnext;
    return node;
}

resbuf* ArxRbOper::ptArrayToResbuf(
    const AcArray<AcGePoint3d, AcArrayMemCopyReallocator<AcGePoint3d>>& points) {
    ChainBuilder chain;
    for (int i = 0; i < points.length(); ++i) {
        resbuf* node = acutNewRb(RT3DPOINT);
        // The builder frees the nodes linked so far when this return destroys it.
        if (node == nullptr) return nullptr;
        const AcGePoint3d& point = points.at(i);
        node->resval.rpoint[0] = point.x;
        node->resval.rpoint[1] = point.y;
        node->resval.rpoint[2] = point.z;
        chain.add(node);
    }
    return chain.release();
}

// The stop is recognised by address and tested before copying; a stop that is not met leaves the
// walk to end at the null rbnext.
void addChainCopies(ChainBuilder& copy, resbuf* first, const resbuf* stop) {
    for (resbuf* node = first; node != nullptr && node != stop; node = node->rbnext) {
        copy.add(ArxRbOper::duplicateResbufNode(node));
    }
}
