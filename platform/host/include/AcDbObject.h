#pragma once

#include <memory>

#include "AcDb.h"
#include "AcDbHandle.h"
#include "AcDbObjectId.h"
#include "AcRxObject.h"
#include "HostLimits.h"
#include "resbuf.h"

class AcDbDatabase;
class ObjectXdata;
struct DxfRecord;

// One object of a drawing database. An object made by a caller belongs to no
// database and may be changed freely; once added to a database it belongs to
// it, has an id and a handle there, and is changed only while open for write.
//
// Opening: any number of readers, or one writer. acdbOpenObject opens,
// upgradeOpen turns the only reader into the writer, close ends one opening.
//
// Extended data (xdata) is kept per registered application, in the order in
// which the applications were first attached:
// - xData(name) gives a new chain (the caller frees it with acutRelRb) that
//   begins with the application's 1001 node, the name as the application's
//   record holds it, or null when the object has none of its xdata, is not
//   open, or the copy cannot be made. Names are matched ignoring case.
// - xData(nullptr) gives a -3 node followed by every application's chain, or
//   null when the object has no xdata, is not open, or the copy cannot be made.
// - When the copy cannot be made, xData sets the host's error-number variable
//   "errno" to Acad::eOutOfMemory (5), as the host reports the failures of its
//   calls that return nothing; it leaves errno alone otherwise. A caller that
//   must tell "no xdata" from "could not copy" sets errno to 0 first and reads
//   it when the result is null.
// - setXData(chain) takes one or more groups, each a 1001 node and its data,
//   and replaces each named application's xdata with its group; a 1001 node
//   with nothing after it removes that application's xdata; when a chain names
//   an application twice, the later group wins. The chain is copied, never
//   kept. It is refused, and nothing changes, when:
//     the object is not open for write            eNotOpenForWrite
//     the chain is null                           eNullPtr
//     the chain does not begin with a 1001 node   eBadDxfSequence
//     a 1001 name is not registered in the
//       object's database (or it has none)        eRegappIdNotFound
//     a code is not one of 1000 to 1005, 1010 to
//       1013, 1040 to 1042, 1070, 1071            eInvalidResBuf
//     a 1004 chunk has a negative length, or a
//       positive one without bytes                eInvalidResBuf
//     a 1000 string is longer than 255 UTF-16
//       code units                                eStringTooLong
//     the object's xdata would exceed
//       kMaxXdataBytes (see acdbXdSize)           eXdataSizeExceeded
//     the copy cannot be allocated                eOutOfMemory
//   A null string in a string node is stored as an empty string.
class AcDbObject : public AcRxObject {
  public:
    AcDbObject();
    AcDbObject(const AcDbObject&) = delete;
    AcDbObject& operator=(const AcDbObject&) = delete;
    ~AcDbObject() override;

    AcRxClass* isA() const override;
    static AcRxClass* desc();

    // Null id and handle, and null database, until the object is added.
    AcDbObjectId objectId() const;
    AcDbHandle objectHandle() const { return handle_; }
    void getAcDbHandle(AcDbHandle& handle) const { handle = handle_; }
    AcDbDatabase* database() const { return database_; }

    // An object outside any database counts as open for write.
    bool isReadEnabled() const;
    bool isWriteEnabled() const;
    // eOk when the only reader is now the writer; eWasOpenForWrite,
    // eHadMultipleReaders or eNotOpenForRead otherwise.
    Acad::ErrorStatus upgradeOpen();
    // Ends one opening; eNotOpenForRead when the object is not open, and
    // eNotInDatabase for an object outside any database.
    Acad::ErrorStatus close();

    virtual resbuf* xData(const wchar_t* regappName = nullptr) const;
    virtual Acad::ErrorStatus setXData(const resbuf* xdata);

    // Largest number of xdata bytes one object holds.
    static constexpr long kMaxXdataBytes = host_limits::kMaxXdataBytes;

  private:
    friend class AcDbDatabase;
    friend class DatabaseFile;     // reads the xdata and groups without copying them
    friend class DatabaseBuilder;  // keeps xdata and groups as a file holds them
    friend Acad::ErrorStatus acdbOpenObject(AcDbObject*& object, const AcDbObjectId& id,
                                            AcDb::OpenMode mode);
    // Called by the database that takes the object: it is then open for write.
    void enterDatabase(AcDbDatabase* database, AcDbHandle handle);
    // Opens the object for mode: eOk, eWasOpenForWrite or eWasOpenForRead.
    Acad::ErrorStatus open(AcDb::OpenMode mode);

    AcDbDatabase* database_ = nullptr;
    AcDbHandle handle_;
    int readers_ = 0;
    bool writer_ = false;
    std::unique_ptr<ObjectXdata> xdata_;
    // The record of the drawing file the object was read from, null for an
    // object made in memory. Freed by the drawing-file code, the only code
    // that knows what it holds.
    struct FreeRecord {
        void operator()(DxfRecord* record) const;
    };
    std::unique_ptr<DxfRecord, FreeRecord> dxfRecord_;
};

// Sets size to the bytes that the chain rb takes in an object's xdata. Each
// node counts 2 bytes for its group code, plus its value: a string (1000 to
// 1003, 1005) 2 bytes for its length and 2 per UTF-16 code unit, a 1004 chunk
// 1 byte for its length and its bytes, a point (1010 to 1013) 24, a real (1040
// to 1042) 8, a 1070 integer 2, a 1071 integer 4. A -3 node counts nothing, as
// the object does not keep it. An object's xdata is the sum over its
// applications' chains, 1001 nodes included. RTNORM, or RTERROR for a null size.
int acdbXdSize(const resbuf* rb, long* size);

// The kind of the drawing-file record that object was read from, as the file
// names it ("LWPOLYLINE", "DICTIONARY"), in UTF-8; null for an object made in
// memory, and for null. Valid while the object lives.
const char* acdbDxfRecordKind(const AcDbObject* object);
