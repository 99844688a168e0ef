/*
 * Reads and copies xdata chains so that a failed copy is not mistaken for absent data. readXdata
 * consults the host's error variable only when the host returns no chain, and copyWholeChain gives
 * up at the first node it cannot copy in full.
 */
#include "XdataRead.h"

#include "AcDbObject.h"
#include "AcadVar.h"
#include "ArxRbOper.h"
#include "ChainBuilder.h"
#include "GroupCode.h"
#include "UniqueResbuf.h"
#include "acedSysVar.h"
#include "acut.h"

namespace {

bool clearErrorNumber() {
    resbuf zero{};
    zero.restype = RTSHORT;
    zero.resval.rint = 0;
    return acedSetVar(AcadVar::adserr, &zero) == RTNORM;
}

bool errorNumberIsClear() {
    resbuf value{};
    return acedGetVar(AcadVar::adserr, &value) == RTNORM && value.restype == RTSHORT &&
           value.resval.rint == 0;
}

// A copy of node with its whole value: duplicateResbufNode leaves a string it
// cannot copy null, which here counts as a failed copy.
resbuf* wholeCopyOf(resbuf* node) {
    unique_resbuf copy(ArxRbOper::duplicateResbufNode(node));
    // The kind is tested first because rstring holds a pointer only in string nodes.
    bool lostString = copy &&
                      group_code::valueKind(node->restype) == group_code::ValueKind::kString &&
                      node->resval.rstring != nullptr && copy->resval.rstring == nullptr;
    return lostString ? nullptr : copy.release();
}

}  // namespace

bool xdata_detail::readXdata(const AcDbObject& obj, const wchar_t* appName, resbuf*& chain) {
    // Must come before the xData call: an error number left by earlier work would otherwise make
    // an object without xdata look like a failed read.
    bool cleared = clearErrorNumber();
    chain = obj.xData(appName);
    if (chain != nullptr) return true;
    return cleared && errorNumberIsClear();
}

resbuf* xdata_detail::copyWholeChain(resbuf* chain) {
    ChainBuilder copy;
    for (resbuf* node = chain; node != nullptr; node = node->rbnext) {
        resbuf* nodeCopy = wholeCopyOf(node);
        if (nodeCopy == nullptr) return nullptr;
        copy.add(nodeCopy);
    }
    return copy.release();
}
