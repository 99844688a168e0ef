#pragma once

#include "CStringList.h"
#include "CadutilExport.h"

// Walks any of the class library's string lists forwards or backwards. It never
// changes the list and follows its links as they are at each step; it is valid
// while the list lives and the node it stands on is not removed.
//
// previous, next and item need a current node: with none (done() is 1) they
// raise CInvalidArgException and change nothing.
class CADUTIL_API SdStrListIterator {
  public:
    // Stands on the first node (none for an empty list).
    explicit SdStrListIterator(const CStringList& strList);
    virtual ~SdStrListIterator();

    virtual void toFirst();
    virtual void toLast();
    // Moves to the node before (after) the current one; to none past an end.
    virtual void previous();
    virtual void next();
    virtual CString item() const;
    // 1 when there is no current node, else 0.
    virtual int done() const;

  private:
    POSITION current;
    const CStringList* list;
};
