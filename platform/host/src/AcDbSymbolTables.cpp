/*
 * Checks and stores symbol names and keeps the table of registered applications. add runs the name
 * through isValidName and has before it passes the record to the database, then lists it in
 * records_, where recordNamed finds it by a linear search that ignores case. The database owns the
 * added records; records_ holds plain pointers to them.
 */
#include "AcDbDatabase.h"
#include "AcDbRegAppTable.h"
#include "AcDbRegAppTableRecord.h"
#include "AcDbSymbolTableRecord.h"
#include "AcRxClass.h"
#include "DatabaseFault.h"
#include "RuntimeClass.h"
#include "Utf16.h"
#include "wcsrt.h"

namespace {

constexpr size_t kMaxNameUnits = 255;

bool isForbiddenInName(wchar_t c) {
    static constexpr wchar_t kForbidden[] = L"<>/\\\":;?*|,=`";
    if (c < 0x20) return true;
    for (const wchar_t* f = kForbidden; *f != 0; ++f) {
        if (*f == c) return true;
    }
    return false;
}

}  // namespace

// AcDbSymbolTableRecord

HOST_DEFINE_RX_CLASS(AcDbSymbolTableRecord, AcDbObject)

bool AcDbSymbolTableRecord::isValidName(const wchar_t* name) {
    if (name == nullptr || *name == 0 || utf16::length(name) > kMaxNameUnits) return false;
    for (const wchar_t* c = name; *c != 0; ++c) {
        if (isForbiddenInName(*c)) return false;
    }
    return true;
}

Acad::ErrorStatus AcDbSymbolTableRecord::setName(const wchar_t* name) {
    Acad::ErrorStatus fault = host_detail::databaseFault("db.setName");
    if (fault != Acad::eOk) return fault;
    if (name == nullptr) return Acad::eNullPtr;
    if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
    if (!isValidName(name)) return Acad::eInvalidSymbolTableName;
    name_ = name;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableRecord::getName(const wchar_t*& name) const {
    // Points into the record's own string, so it is valid only until the record is renamed or
    // destroyed.
    name = name_.c_str();
    return Acad::eOk;
}

// AcDbRegAppTableRecord

HOST_DEFINE_RX_CLASS(AcDbRegAppTableRecord, AcDbSymbolTableRecord)

// AcDbRegAppTable

HOST_DEFINE_RX_CLASS(AcDbRegAppTable, AcDbObject)

const AcDbRegAppTableRecord* AcDbRegAppTable::recordNamed(const wchar_t* name) const {
    if (name == nullptr) return nullptr;
    for (const AcDbRegAppTableRecord* record : records_) {
        // Looking for "acad" finds the record ACAD, and through has this keeps add from taking a
        // name that differs only in case.
        if (_wcsicmp(record->name(), name) == 0) return record;
    }
    return nullptr;
}

bool AcDbRegAppTable::has(const wchar_t* name) const {
    return recordNamed(name) != nullptr;
}

Acad::ErrorStatus AcDbRegAppTable::getAt(const wchar_t* name, AcDbObjectId& id) const {
    const AcDbRegAppTableRecord* record = recordNamed(name);
    if (record == nullptr) return Acad::eKeyNotFound;
    id = record->objectId();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbRegAppTable::add(AcDbRegAppTableRecord* record) {
    AcDbObjectId id;
    return add(id, record);
}

// On success the database owns the record, which stays open for writing until the caller closes
// it; on a refusal the caller keeps ownership.
Acad::ErrorStatus AcDbRegAppTable::add(AcDbObjectId& id, AcDbRegAppTableRecord* record) {
    Acad::ErrorStatus fault = host_detail::databaseFault("db.add");
    if (fault != Acad::eOk) return fault;
    // isWriteEnabled is true for a table outside any database, so the database is tested as well;
    // addAcDbObject needs it below.
    if (database() == nullptr || !isWriteEnabled()) return Acad::eNotOpenForWrite;
    if (record == nullptr) return Acad::eNullPtr;
    if (record->database() != nullptr) return Acad::eAlreadyInDb;
    if (!AcDbSymbolTableRecord::isValidName(record->name())) {
        return Acad::eInvalidSymbolTableName;
    }
    if (has(record->name())) return Acad::eDuplicateRecordName;
    // Room comes first so that push_back cannot throw once the database has taken the record,
    // which would leave it owned but not listed.
    records_.reserve(records_.size() + 1);
    Acad::ErrorStatus status = database()->addAcDbObject(id, record);
    if (status == Acad::eOk) records_.push_back(record);
    return status;
}

std::vector<AcDbObjectId> AcDbRegAppTable::recordIds() const {
    std::vector<AcDbObjectId> ids;
    for (const AcDbRegAppTableRecord* record : records_) ids.push_back(record->objectId());
    return ids;
}
