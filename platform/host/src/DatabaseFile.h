#pragma once

#include <cstddef>

#include "AcDbDatabase.h"
#include "AcDbObject.h"

class ObjectXdata;
struct DxfFileParts;
struct DxfRecord;

// What a save reads of a database beyond its public interface: the parts of
// the drawing file it was read from, the record each object was read from,
// and each object's xdata as it is kept, none of them copied. The objects in
// order, the handle seed and the table of applications are public.
class DatabaseFile {
  public:
    // Null for a database made in memory.
    static const DxfFileParts* fileParts(const AcDbDatabase& database) {
        return database.fileParts_.get();
    }
    // The object at index (below numObjects()) in the database's order, as
    // objectIdAt gives it, without looking its handle up.
    static const AcDbObject& objectAt(const AcDbDatabase& database, size_t index) {
        return *database.objects_[index];
    }
    // Null for an object made in memory.
    static const DxfRecord* record(const AcDbObject& object) { return object.dxfRecord_.get(); }
    static const ObjectXdata& xdata(const AcDbObject& object) { return *object.xdata_; }
};
