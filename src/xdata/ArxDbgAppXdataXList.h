#pragma once

#include <vector>

#include "CadutilExport.h"
#include "resbuf.h"

class AcDbObject;
class ArxDbgAppXdataX;

// All the xdata of one object, split into one store per registered
// application, in the order of the applications on the object. A snapshot: it
// never writes back; a changed store is written with its own setXdata.
//
// The list owns its stores (those handed to append and prepend too) and the
// start-of-xdata node cut off the object's chain.
//
// Construction and copies are whole or nothing: every store with its name and
// all its nodes, or, when memory runs out (the host cannot copy the object's
// xdata, or a copy cannot be made), the class library's CMemoryException is
// thrown and nothing made so far is left behind.
class CADUTIL_API ArxDbgAppXdataXList {
  public:
    // Reads every application's xdata of obj (none for null) into stores.
    explicit ArxDbgAppXdataXList(AcDbObject* const obj);
    // Copies duplicate every store and the marker node; nothing is shared.
    ArxDbgAppXdataXList(const ArxDbgAppXdataXList& other);
    ArxDbgAppXdataXList& operator=(const ArxDbgAppXdataXList& other);
    virtual ~ArxDbgAppXdataXList();

    int entries() const;
    bool isEmpty() const;
    // The store at index, still the list's; null outside 0 .. entries() - 1.
    ArxDbgAppXdataX* at(int index);
    // Index of the first store of appName, ignoring case, or -1.
    int find(const wchar_t* appName) const;
    bool contains(const wchar_t* appName) const;
    // Take ownership of store, at the end or at index 0.
    void append(ArxDbgAppXdataX* store);
    void prepend(ArxDbgAppXdataX* store);
    // Deletes the first store of appName, if any, and closes the gap.
    void removeAndDestroy(const wchar_t* appName);
    // Deletes every store.
    void removeAndDestroy();

  private:
    // An empty list; the others delegate to it, so that the destructor frees
    // what they made when they throw part way.
    ArxDbgAppXdataXList();
    void copyStores(const ArxDbgAppXdataXList& other);
    void divideApps(resbuf* chain);
    // Makes a store of one group (a 1001 node and its data) and appends it.
    void addStore(resbuf* group);
    void swap(ArxDbgAppXdataXList& other);

    std::vector<ArxDbgAppXdataX*> stores;
    AcDbObject* sourceObject;
    resbuf* xdataMarker;
};
