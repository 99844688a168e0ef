#pragma once

#include "AcDbObjectId.h"
#include "CPtrList.h"
#include "CString.h"
#include "CadutilExport.h"

class SdStrObjIdNode;

// An ordered list of name/object-id pairs that it owns. Names given as null
// are stored as empty names. Look-ups by name ignore case, Rename matches
// case-sensitively, and AddAlpha orders by the comparison chosen at
// construction. Every search runs from the head and stops at the first match;
// outputs are written only when the result is 1.
class CADUTIL_API SdStrObjIdList {
  public:
    // caseSensitive non-zero: AddAlpha orders by UTF-16 code units; 0: ignoring
    // case.
    explicit SdStrObjIdList(int caseSensitive = 1);
    SdStrObjIdList(const SdStrObjIdList&) = delete;
    SdStrObjIdList& operator=(const SdStrObjIdList&) = delete;
    virtual ~SdStrObjIdList();

    // A new pair at the head or the tail; the position of its entry.
    virtual POSITION AddHead(const wchar_t* name, const AcDbObjectId& id);
    virtual POSITION AddTail(const wchar_t* name, const AcDbObjectId& id);
    // A new pair before the first whose name compares greater, or at the tail;
    // so it goes after every equal name.
    virtual POSITION AddAlpha(const wchar_t* name, const AcDbObjectId& id);

    // The pair at index (0 = head); 0 when index is below 0 or not below Count().
    virtual int GetAtIndex(int index, CString& name, AcDbObjectId& id) const;
    // The index of the first pair with that id (ids equal by c5ObjIdIsEqualTo).
    virtual int GetIndexFor(const AcDbObjectId& id, int& index) const;
    // The index of the first pair with that name, ignoring case.
    virtual int GetIndexFor(const CString& name, int& index) const;
    // The id of the first pair with that name, ignoring case.
    virtual int GetMatchFor(const CString& name, AcDbObjectId& id) const;
    // The name of the first pair with that id.
    virtual int GetMatchFor(const AcDbObjectId& id, CString& name) const;
    // Gives newName to the first pair named oldName (case-sensitively); the
    // pair keeps its place, so an alphabetical list may leave its order.
    virtual int Rename(const CString& oldName, const CString& newName);
    // Deletes the pair at index; nothing happens outside the list.
    virtual void RemoveAt(int index);
    virtual void RemoveAll();

    int Count() const;

  private:
    friend class SdStrObjIdListIterator;

    // A new pair placed before the entry at before, or at the tail for null.
    POSITION add(POSITION before, const wchar_t* name, const AcDbObjectId& id);
    // The first pair, from the head, that match accepts, with its index; null
    // (index unchanged) when there is none.
    template <class Match>
    SdStrObjIdNode* findFirst(Match match, int& index) const;
    // By name ignoring case; by id with the host's equality.
    SdStrObjIdNode* findByName(const CString& name, int& index) const;
    SdStrObjIdNode* findById(const AcDbObjectId& id, int& index) const;

    CPtrList nodes;
    int caseSensitive;
};
