#pragma once

// What the module knows of node codes, in one place: the codes it names, the
// host data type of every code, and the kind of value a node of each code
// holds. Classifying, copying, rendering and the xdata accessors all read it.
namespace group_code {

// The special negative codes.
constexpr int kEntityName = -1;
constexpr int kEntityNameReference = -2;
constexpr int kStartOfXdata = -3;
constexpr int kConditionalOperator = -4;
constexpr int kPersistentReactors = -5;
constexpr int kExtensionDictionary = -6;

// The xdata codes.
constexpr int kXdataString = 1000;  // also every item tag
constexpr int kAppName = 1001;
constexpr int kControlString = 1002;  // "{" and "}"
constexpr int kLayerName = 1003;
constexpr int kBinaryChunk = 1004;  // also its own data type
constexpr int kHandle = 1005;
constexpr int kPoint = 1010;
constexpr int kPosition = 1011;
constexpr int kDisplacement = 1012;
constexpr int kDirection = 1013;
constexpr int kReal = 1040;
constexpr int kDistance = 1041;
constexpr int kScale = 1042;
constexpr int kInteger = 1070;
constexpr int kLong = 1071;

// The member of the node's value that holds it.
enum class ValueKind {
    kShort,   // rint
    kLong,    // rlong
    kReal,    // rreal
    kPoint,   // rpoint (a 2D point leaves z unused)
    kString,  // rstring, owned by the node
    kName,    // rlname
    kBinary,  // rbinary, its bytes owned by the node
    kMarker,  // nothing: the start of xdata
    kOther,   // nothing the module reads or copies
};

// The host data type of a node code: the group code's type, the code itself
// for negative codes and codes from 5000 up, RTNONE for the rest.
int dataType(int code);

// The kind of value a node of this code holds.
ValueKind valueKind(int code);

}  // namespace group_code
