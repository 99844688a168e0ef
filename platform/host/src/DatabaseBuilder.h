#pragma once

#include <memory>
#include <string>

#include "AcDbHandle.h"
#include "AcadErrorStatus.h"

class AcDbDatabase;
class AcDbObject;
class AcDbRegAppTable;
class AcDbRegAppTableRecord;
class AcDbSymbolTableRecord;
class ObjectXdata;
struct DxfFileParts;
struct DxfRecord;

// Fills a database that holds nothing yet, not even its table of
// applications, as a reader of a drawing file makes it: objects under the
// file's handles, what the file gave beside them, its code page and seed.
class DatabaseBuilder {
  public:
    DatabaseBuilder();
    DatabaseBuilder(const DatabaseBuilder&) = delete;
    DatabaseBuilder& operator=(const DatabaseBuilder&) = delete;
    ~DatabaseBuilder();

    const AcDbDatabase& database() const { return *database_; }
    // Hands the database over; the builder holds nothing after.
    std::unique_ptr<AcDbDatabase> release();

    void setCodePage(unsigned codePage);
    // Room for count objects in all, so that adding them does not grow it.
    void reserve(size_t count);
    // Adds object under handle, as addAcDbObject does (it is then open for
    // write, and the database owns it); the caller keeps a refused one.
    Acad::ErrorStatus add(AcDbObject* object, const AcDbHandle& handle);
    AcDbHandle handseed() const;
    void setHandseed(const AcDbHandle& handle);

    // table, already added, becomes the database's table of applications;
    // record, already added, one of its records.
    void setAppTable(AcDbRegAppTable* table);
    void addApp(AcDbRegAppTableRecord* record);
    static void setName(AcDbSymbolTableRecord& record, std::wstring name);

    // The object's xdata, to be filled as the file holds it.
    static ObjectXdata& xdata(AcDbObject& object);
    // object takes record, the record of the file it was read from.
    static void takeRecord(AcDbObject& object, DxfRecord* record);
    // The database takes parts, what the file held beside its objects.
    void takeFileParts(DxfFileParts* parts);

  private:
    std::unique_ptr<AcDbDatabase> database_;
};
