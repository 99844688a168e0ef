#pragma once

#include "AcDbHandle.h"

class AcDbDatabase;

// Names one object of an open database for the length of the session: the
// database and the object's handle. An id is valid while its database lives.
class AcDbObjectId {
  public:
    static const AcDbObjectId kNull;

    AcDbObjectId() = default;

    bool isNull() const { return database_ == nullptr; }
    AcDbDatabase* database() const { return database_; }
    AcDbHandle handle() const { return handle_; }

    bool operator==(const AcDbObjectId& other) const {
        return database_ == other.database_ && handle_ == other.handle_;
    }
    bool operator!=(const AcDbObjectId& other) const { return !(*this == other); }

  private:
    friend class AcDbDatabase;
    friend class AcDbObject;
    AcDbObjectId(AcDbDatabase* database, AcDbHandle handle)
        : database_(database), handle_(handle) {}

    AcDbDatabase* database_ = nullptr;
    AcDbHandle handle_;
};

// True when both ids name the same object (two null ids are equal).
bool c5ObjIdIsEqualTo(const AcDbObjectId& a, const AcDbObjectId& b);
