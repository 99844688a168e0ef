#pragma once

#include "CadutilExport.h"

class ArxDbgAppXdataX;
class ArxDbgAppXdataXList;

// Walks the stores of a list forwards or backwards. The list must outlive the
// iterator and stay unchanged while it is walked.
class CADUTIL_API ArxDbgAppXdataXListIterator {
  public:
    // Starts at the first store; done at once on an empty list.
    explicit ArxDbgAppXdataXListIterator(const ArxDbgAppXdataXList& list);
    virtual ~ArxDbgAppXdataXListIterator();

    virtual void toFirst();
    virtual void toLast();
    // From the first store the iterator becomes done; a done one stays done.
    virtual void previous();
    // From the last store the iterator becomes done; a done one moves to the
    // first store (it stays done on an empty list).
    virtual void next();
    // The current store, or null when done.
    virtual ArxDbgAppXdataX* item() const;
    virtual bool done() const;

  private:
    int position;
    const ArxDbgAppXdataXList* list;
};
