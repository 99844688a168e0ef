#pragma once

#include "AcDbObjectId.h"
#include "CPtrList.h"
#include "CString.h"
#include "CadutilExport.h"

class SdStrObjIdList;

// Walks an SdStrObjIdList forwards or backwards, following its links as they
// are at each step; valid while the list lives and the entry it stands on is
// not removed.
//
// previous, next and item need a current entry: with none (done() is 1) they
// raise CInvalidArgException and change nothing.
class CADUTIL_API SdStrObjIdListIterator {
  public:
    // Stands on the head pair (none for an empty list).
    explicit SdStrObjIdListIterator(const SdStrObjIdList& idList);
    virtual ~SdStrObjIdListIterator();

    virtual void toFirst();
    virtual void toLast();
    // Moves to the entry before (after) the current one; to none past an end.
    virtual void previous();
    virtual void next();
    // Copies the current pair.
    virtual void item(CString& name, AcDbObjectId& id) const;
    // 1 when there is no current entry, else 0.
    virtual int done() const;

  private:
    POSITION current;
    const CPtrList* list;
};
