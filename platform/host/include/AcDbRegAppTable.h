#pragma once

#include <vector>

#include "AcDbObject.h"

class AcDbRegAppTableRecord;

// The table of registered applications of one database, in the order in which
// they were added. Names are matched ignoring case.
class AcDbRegAppTable : public AcDbObject {
  public:
    AcRxClass* isA() const override;
    static AcRxClass* desc();

    // True when a record of that name exists (false for null).
    bool has(const wchar_t* name) const;
    // The id of the record of that name; eKeyNotFound when there is none.
    Acad::ErrorStatus getAt(const wchar_t* name, AcDbObjectId& id) const;
    // The record of that name, or null; for the host's own checks.
    const AcDbRegAppTableRecord* recordNamed(const wchar_t* name) const;

    // Adds record to the table and its database, which owns it from then on;
    // the record is then open for write. Refused with eNotOpenForWrite when the
    // table is not open for write, eNullPtr for null, eAlreadyInDb for a record
    // already in a database, eInvalidSymbolTableName for a record without a
    // valid name, eDuplicateRecordName when the name is present; the caller
    // keeps a refused record.
    Acad::ErrorStatus add(AcDbRegAppTableRecord* record);
    Acad::ErrorStatus add(AcDbObjectId& id, AcDbRegAppTableRecord* record);

    int numRecords() const { return static_cast<int>(records_.size()); }
    // Ids of the records in the order they were added.
    std::vector<AcDbObjectId> recordIds() const;

  private:
    friend class AcDbDatabase;     // enters the records every drawing has
    friend class DatabaseBuilder;  // enters those a file holds

    std::vector<AcDbRegAppTableRecord*> records_;  // owned by the database
};
