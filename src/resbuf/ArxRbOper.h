#pragma once

#include "AcArray.h"
#include "AcGePoint3d.h"
#include "CString.h"
#include "CadutilExport.h"
#include "resbuf.h"

// Operations on result-buffer chains: classifying codes, copying nodes, chains
// and runs, building point chains, and rendering nodes as text. Every chain
// returned is new and the caller's, to be freed with acutRelRb; the source
// nodes are never changed.
class CADUTIL_API ArxRbOper {
  public:
    // Does nothing: the class holds no data.
    ArxRbOper& operator=(const ArxRbOper& other);

    // The host data type of a node code: a group code's type, the code itself
    // for negative codes and codes from 5000 up, RTNONE for the rest.
    static int dxfCodeToDataType(int code);

    // An unlinked copy of node, or null when node is null, the host cannot
    // allocate, or the node's type is not copied (RTNONE, RTLB, RTLE, RTNIL,
    // RTT, -5, -6). A null string stays null; a string that cannot be copied
    // becomes null. A binary chunk whose bytes cannot be copied gives null.
    static resbuf* duplicateResbufNode(resbuf* node);
    // A copy of every copyable node of chain, in order (linear), or null.
    static resbuf* duplicateResbufChain(resbuf* chain);
    // A copy of the run from start up to end's successor or the end of the
    // chain, whichever comes first (linear), or null.
    static resbuf* duplicateResbufChain(resbuf* start, resbuf* end);
    // The last node of chain (linear), or null for null.
    static resbuf* tailOfResbufChain(resbuf* const chain);
    // A chain of RT3DPOINT nodes, one per point in order; null for an empty
    // array or when any node cannot be allocated (nothing is kept).
    static resbuf* ptArrayToResbuf(
        const AcArray<AcGePoint3d, AcArrayMemCopyReallocator<AcGePoint3d>>& points);

    // Sets hexText to two uppercase hexadecimal digits per byte and returns its
    // characters. A count of 0 or less, or null bytes, give an empty text.
    static const wchar_t* bytesToHexStr(char* bytes, int byteCount, CString& hexText);
    // Renders node as its code and its value.
    static void dxfToStr(const resbuf* node, CString& codeText, CString& valueText);
    // Prints every node of chain on the command line, one "\n(code . value)"
    // line per node.
    static void printResbufChain(resbuf* const chain);
};
