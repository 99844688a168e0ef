#include "XdataRead.h"

#include "AcDbObject.h"
#include "AcadVar.h"
#include "ArxRbOper.h"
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
    resbuf* copy = ArxRbOper::duplicateResbufNode(node);
    int type = ArxRbOper::dxfCodeToDataType(node->restype);
    bool holdsString = type == RTSTR || type == -4;
    if (copy != nullptr && holdsString && node->resval.rstring != nullptr &&
        copy->resval.rstring == nullptr) {
        acutRelRb(copy);
        return nullptr;
    }
    return copy;
}

}  // namespace

bool xdata_detail::readXdata(const AcDbObject& obj, const wchar_t* appName, resbuf*& chain) {
    bool cleared = clearErrorNumber();
    chain = obj.xData(appName);
    if (chain != nullptr) return true;
    return cleared && errorNumberIsClear();
}

resbuf* xdata_detail::copyWholeChain(resbuf* chain) {
    resbuf* head = nullptr;
    resbuf** link = &head;
    for (resbuf* node = chain; node != nullptr; node = node->rbnext) {
        resbuf* copy = wholeCopyOf(node);
        if (copy == nullptr) {
            if (head != nullptr) acutRelRb(head);
            return nullptr;
        }
        *link = copy;
        link = &copy->rbnext;
    }
    return head;
}
