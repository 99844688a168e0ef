#include "GroupCode.h"

#include <cstdint>

#include "resbuf.h"

namespace group_code {
namespace {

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

// The data types whose nodes hold a value, and where; every other type is
// ValueKind::kOther.
struct TypeKind {
    int dataType;
    ValueKind kind;
};

constexpr TypeKind kTypeKinds[] = {
    {RTSHORT, ValueKind::kShort},
    {RTLONG, ValueKind::kLong},
    {RTREAL, ValueKind::kReal},
    {RTPOINT, ValueKind::kPoint},
    {RT3DPOINT, ValueKind::kPoint},
    {RTSTR, ValueKind::kString},
    {kConditionalOperator, ValueKind::kString},
    {RTENAME, ValueKind::kName},
    {RTPICKS, ValueKind::kName},
    {kEntityName, ValueKind::kName},
    {kEntityNameReference, ValueKind::kName},
    {kBinaryChunk, ValueKind::kBinary},
    {kStartOfXdata, ValueKind::kMarker},
};

constexpr int kFirstDataType = RTNONE;

constexpr int typeByRanges(int code) {
    for (const CodeRange& range : kGroupCodeTypes) {
        if (code >= range.first && code <= range.last) return range.dataType;
    }
    return RTNONE;
}

constexpr ValueKind kindByType(int dataType) {
    for (const TypeKind& entry : kTypeKinds) {
        if (entry.dataType == dataType) return entry.kind;
    }
    return ValueKind::kOther;
}

// The ranges above resolved for every group code below the first data type,
// with the kind of value of each, so that classifying a node is one look-up.
struct ResolvedTypes {
    int16_t dataType[kFirstDataType];
    ValueKind kind[kFirstDataType];

    constexpr ResolvedTypes() : dataType(), kind() {
        for (int code = 0; code < kFirstDataType; ++code) {
            dataType[code] = static_cast<int16_t>(typeByRanges(code));
            kind[code] = kindByType(dataType[code]);
        }
    }
};

constexpr ResolvedTypes kResolved;

}  // namespace

int dataType(int code) {
    // Negative codes and the host's own data types stand for themselves.
    return code >= 0 && code < kFirstDataType ? kResolved.dataType[code] : code;
}

ValueKind valueKind(int code) {
    return code >= 0 && code < kFirstDataType ? kResolved.kind[code] : kindByType(code);
}

}  // namespace group_code
