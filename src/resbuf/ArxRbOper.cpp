#include "ArxRbOper.h"

#include <cstdlib>
#include <cstring>

#include "UniqueResbuf.h"
#include "acut.h"
#include "wcsrt.h"

namespace {

constexpr int kBinaryChunk = 1004;

struct CodeRange {
    int first;
    int last;
    int dataType;
};

// Group-code ranges and their data types, tested in this order; the first
// range holding a code gives its type. 1004 must come before 999 .. 1009.
constexpr CodeRange kGroupCodeTypes[] = {
    {0, 9, RTSTR},           {10, 17, RT3DPOINT},        {38, 59, RTREAL},
    {60, 79, RTSHORT},       {90, 99, RTLONG},           {100, 102, RTSTR},
    {105, 105, RTSTR},       {110, 112, RTSTR},          {140, 149, RTREAL},
    {170, 179, RTSHORT},     {210, 219, RT3DPOINT},      {270, 299, RTSHORT},
    {300, 309, RTSTR},       {310, 369, RTENAME},        {370, 379, RTSHORT},
    {380, 389, RTSHORT},     {390, 399, RTENAME},        {400, 409, RTSHORT},
    {410, 419, RTSTR},       {1004, 1004, kBinaryChunk}, {999, 1009, RTSTR},
    {1010, 1013, RT3DPOINT}, {1038, 1059, RTREAL},       {1060, 1070, RTSHORT},
    {1071, 1071, RTLONG},
};

constexpr int kFirstDataType = RTNONE;

// The ranges above resolved for every group code below the first data type,
// so that classifying a node is one look-up.
struct GroupCodeTable {
    int16_t dataType[kFirstDataType];

    constexpr GroupCodeTable() : dataType() {
        for (int code = 0; code < kFirstDataType; ++code) dataType[code] = typeByRanges(code);
    }

    static constexpr int16_t typeByRanges(int code) {
        for (const CodeRange& range : kGroupCodeTypes) {
            if (code >= range.first && code <= range.last) {
                return static_cast<int16_t>(range.dataType);
            }
        }
        return RTNONE;
    }
};

constexpr GroupCodeTable kGroupCodeTable;

// Copies a binary chunk's bytes into a new malloc block; false when the block
// cannot be allocated.
bool copyBinaryChunk(const ads_binary& source, ads_binary& copy) {
    int16_t count = source.buf != nullptr && source.clen > 0 ? source.clen : 0;
    copy.clen = count;
    copy.buf = nullptr;
    if (count == 0) return true;
    copy.buf = static_cast<char*>(std::malloc(static_cast<size_t>(count)));
    if (copy.buf == nullptr) return false;
    std::memcpy(copy.buf, source.buf, static_cast<size_t>(count));
    return true;
}

// Copies the value of source into copy by data type; false when the type is
// not copied or a payload cannot be allocated.
bool copyValue(const resbuf& source, resbuf& copy) {
    switch (ArxRbOper::dxfCodeToDataType(source.restype)) {
        case RTSHORT:
            copy.resval.rint = source.resval.rint;
            return true;
        case RTREAL:
            copy.resval.rreal = source.resval.rreal;
            return true;
        case RTLONG:
            copy.resval.rlong = source.resval.rlong;
            return true;
        case RTSTR:
        case -4:
            copy.resval.rstring = _wcsdup(source.resval.rstring);
            return true;
        case RT3DPOINT:
        case RTPOINT:
            std::memcpy(copy.resval.rpoint, source.resval.rpoint, sizeof(ads_point));
            return true;
        case RTENAME:
        case RTPICKS:
        case -1:
        case -2:
            copy.resval.rlname[0] = source.resval.rlname[0];
            copy.resval.rlname[1] = source.resval.rlname[1];
            return true;
        case -3:
            return true;
        case kBinaryChunk:
            return copyBinaryChunk(source.resval.rbinary, copy.resval.rbinary);
        default:
            return false;
    }
}

// Links nodes one after the other from the head of a new chain. It owns what
// it built until release() hands the chain out, and frees it otherwise.
class ChainBuilder {
  public:
    // Links node after the last one; a null node is skipped.
    void add(resbuf* node) {
        if (node == nullptr) return;
        if (!head_) {
            head_.reset(node);
        } else {
            tail_->rbnext = node;
        }
        tail_ = node;
    }
    // The chain built, now the caller's; null when nothing was added.
    [[nodiscard]] resbuf* release() {
        tail_ = nullptr;
        return head_.release();
    }

  private:
    unique_resbuf head_;
    resbuf* tail_ = nullptr;
};

}  // namespace

ArxRbOper& ArxRbOper::operator=(const ArxRbOper&) = default;

int ArxRbOper::dxfCodeToDataType(int code) {
    // Negative codes and the host's own data types stand for themselves.
    if (code < 0 || code >= kFirstDataType) return code;
    return kGroupCodeTable.dataType[code];
}

resbuf* ArxRbOper::duplicateResbufNode(resbuf* node) {
    if (node == nullptr) return nullptr;
    unique_resbuf copy(acutNewRb(node->restype));
    if (!copy || !copyValue(*node, *copy.get())) return nullptr;
    return copy.release();
}

resbuf* ArxRbOper::duplicateResbufChain(resbuf* chain) {
    ChainBuilder copy;
    for (resbuf* node = chain; node != nullptr; node = node->rbnext) {
        copy.add(duplicateResbufNode(node));
    }
    return copy.release();
}

resbuf* ArxRbOper::duplicateResbufChain(resbuf* start, resbuf* end) {
    if (start == nullptr || end == nullptr) return nullptr;
    resbuf* stop = end->rbnext;
    ChainBuilder copy;
    for (resbuf* node = start; node != nullptr && node != stop; node = node->rbnext) {
        copy.add(duplicateResbufNode(node));
    }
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
        if (node == nullptr) return nullptr;
        const AcGePoint3d& point = points.at(i);
        node->resval.rpoint[0] = point.x;
        node->resval.rpoint[1] = point.y;
        node->resval.rpoint[2] = point.z;
        chain.add(node);
    }
    return chain.release();
}
