#pragma once

#include "AcDbObjectId.h"
#include "CString.h"
#include "CadutilExport.h"

// One name/object-id pair of an SdStrObjIdList. Only the list makes pairs;
// clients see copies of their names and ids.
class CADUTIL_API SdStrObjIdNode {
  public:
    ~SdStrObjIdNode();
    SdStrObjIdNode(const SdStrObjIdNode&) = delete;
    SdStrObjIdNode& operator=(const SdStrObjIdNode&) = delete;

  private:
    friend class SdStrObjIdList;
    friend class SdStrObjIdListIterator;

    // A null name is taken as empty.
    SdStrObjIdNode(const wchar_t* name, const AcDbObjectId& id);

    CString name;
    AcDbObjectId id;
};
