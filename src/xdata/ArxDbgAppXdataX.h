#pragma once

#include <cstdint>
#include <memory>

#include "AcDbHandle.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "AcadErrorStatus.h"
#include "ArxDbgRbList.h"
#include "CString.h"
#include "CStringArray.h"
#include "CadutilExport.h"
#include "resbuf.h"

class AcDbDatabase;
class AcDbObject;
class TagIndex;

// One registered application's xdata on one object, as a sequence of named
// items. Each item is a tag (a 1000 node) followed by its value: one node, or a
// list from a 1002 "{" to its matching 1002 "}". Only 1000 nodes met at nesting
// level 0 by the walk are tags; tags match ignoring case, and the first match
// wins. New items go at the end; a changed value is rewritten in place.
//
// Lookups by tag go through an index of the tags, made on the first lookup
// and kept right by every change the store makes; a store that is never
// searched has none.
//
// The store owns its chain (the items, without the application's 1001 node)
// and its own 1001 name node. Chains handed in become the store's; chains
// handed out are the caller's, to be freed with acutRelRb.
class CADUTIL_API ArxDbgAppXdataX {
  public:
    // Registers appName in db when it is missing (a null db skips that; every
    // registration failure is silent). A null appName counts as empty.
    ArxDbgAppXdataX(const wchar_t* appName, AcDbDatabase* db);
    ArxDbgAppXdataX(const ArxDbgAppXdataX&) = delete;
    ArxDbgAppXdataX& operator=(const ArxDbgAppXdataX&) = delete;
    virtual ~ArxDbgAppXdataX();

    // Replaces the held items with obj's xdata of this application (none for
    // a null obj or an object without it). When the host has xdata that it
    // cannot copy, the store ends empty and remembers the failed read.
    void getXdata(AcDbObject* obj);
    // Writes the name node and the items to obj and returns the host's status
    // (eNullPtr for a null obj; eOutOfMemory, writing nothing, when the store
    // has no name node or its last getXdata failed, so that what the object
    // holds is never replaced by what was set since). The store is unchanged
    // whatever the status.
    Acad::ErrorStatus setXdata(AcDbObject* obj);
    // Unlinks and frees the item under tag; false, and nothing changes, when
    // there is none, nothing follows its tag, or its list is not closed.
    bool remove(const wchar_t* tag);
    // Frees the held items and takes chain, less a leading -3 node and then a
    // leading 1001 node. The chain is what the store holds from now on, so a
    // failed read is forgotten.
    void adoptResbufChain(resbuf* chain);
    // A copy of the name node and every item node; null when any node cannot
    // be copied (a copy with nodes missing would pair tags with the wrong
    // values).
    resbuf* allocResbufChain();
    // Never null; valid while the store lives.
    const wchar_t* getAppName() const;
    bool isEmpty();
    // Sets tags to the non-empty tags at level 0, in chain order.
    void GetFlagArray(CStringArray& tags);

    // Getters: true and the value when tag's item holds a single value of the
    // getter's own code; otherwise false, and value is left alone.
    bool getInteger(const wchar_t* tag, int& value);
    bool getLong(const wchar_t* tag, long& value);
    bool getReal(const wchar_t* tag, double& value);
    bool getDistance(const wchar_t* tag, double& value);
    bool getScale(const wchar_t* tag, double& value);
    bool getString(const wchar_t* tag, CString& value);
    bool getLayer(const wchar_t* tag, CString& value);
    bool getHandle(const wchar_t* tag, AcDbHandle& value);
    bool getPoint(const wchar_t* tag, AcGePoint3d& value);
    bool getPosition(const wchar_t* tag, AcGePoint3d& value);
    bool getDisplacement(const wchar_t* tag, AcGePoint3d& value);
    bool getDirection(const wchar_t* tag, AcGeVector3d& value);

    // Setters: add an item at the end when tag has none, or rewrite the value
    // of tag's item when it has the setter's code. False, and nothing changes,
    // for a null or empty tag, an item whose value is missing, a list or of
    // another code, and when the host cannot allocate. setInteger keeps the
    // low 16 bits; setLong refuses values outside 32 bits; setString stores an
    // empty string for null.
    bool setInteger(const wchar_t* tag, int value);
    bool setLong(const wchar_t* tag, long value);
    bool setReal(const wchar_t* tag, double value);
    bool setDistance(const wchar_t* tag, double value);
    bool setScale(const wchar_t* tag, double value);
    bool setString(const wchar_t* tag, const wchar_t* value);
    bool setHandle(const wchar_t* tag, const AcDbHandle& value);
    bool setPoint(const wchar_t* tag, const AcGePoint3d& value);
    bool setPosition(const wchar_t* tag, const AcGePoint3d& value);
    bool setDisplacement(const wchar_t* tag, const AcGePoint3d& value);
    bool setDirection(const wchar_t* tag, const AcGeVector3d& value);

  private:
    // The walk: visits the tags at level 0 in order; see the .cpp.
    template <class Visit>
    resbuf* walkTags(Visit visit);
    resbuf* findItemStart(const wchar_t* tag);
    // As findItemStart(tag), tag hashing to hash (see TagIndex::hashOf).
    resbuf* findItemStart(const wchar_t* tag, uint32_t hash);
    resbuf* findItemEnd(resbuf* itemStart);
    resbuf* detach(const wchar_t* tag);
    // The index of the tags, made when missing; null when out of memory, and
    // then the walk answers.
    TagIndex* indexedTags();
    // Frees the held chain and the index over it.
    void removeAll();

    // The single value node of tag's item when it has code, or null.
    resbuf* findValue(const wchar_t* tag, int code);
    bool getGenericReal(const wchar_t* tag, double& value, int code);
    bool getGenericString(const wchar_t* tag, CString& value, int code);
    bool getGenericPoint(const wchar_t* tag, AcGePoint3d& value, int code);
    // The setters' shared steps: value is held as code's data type holds it.
    bool setGeneric(const wchar_t* tag, int code, const ads_u_val& value);
    // Appends a new tag node and value, tag hashing to tagHash; frees value
    // and adds nothing when the tag node cannot be made or value is null.
    bool addItem(const wchar_t* tag, uint32_t tagHash, resbuf* value);

    ArxDbgRbList itemChain;
    resbuf* nameNode;
    std::unique_ptr<TagIndex> tagIndex;
    bool lastReadFailed;  // getXdata could not copy the object's xdata
};
