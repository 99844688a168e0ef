/*
 * Keeps a database's objects in an ordered list that owns them and in a table by handle. Objects
 * enter both through take(), which also names the database in the object and keeps the handle seed
 * above the handles taken. Lookups go from an id or a handle to the object, and acdbOpenObject
 * then applies the object's own open rules.
 */
#include "AcDbDatabase.h"

#include <algorithm>

#include "AcDbRegAppTable.h"
#include "AcDbRegAppTableRecord.h"
#include "AcRxClass.h"
#include "DatabaseFault.h"
#include "RuntimeClass.h"

AcDbDatabase::AcDbDatabase() {
    AcDbObjectId id;
    auto table = std::make_unique<AcDbRegAppTable>();
    take(id, table.get(), handseed_);
    regAppTable_ = table.release();
    // take() leaves an object open for write, so the table is closed here; otherwise
    // getSymbolTable would get eWasOpenForWrite.
    regAppTable_->close();

    auto acad = std::make_unique<AcDbRegAppTableRecord>();
    acad->name_ = L"ACAD";
    take(id, acad.get(), handseed_);
    regAppTable_->records_.push_back(acad.get());
    acad.release()->close();
}

AcDbDatabase::AcDbDatabase(Empty) {}

AcDbDatabase::~AcDbDatabase() = default;

HOST_DEFINE_RX_CLASS(AcDbDatabase, AcRxObject)

Acad::ErrorStatus AcDbDatabase::getSymbolTable(AcDbRegAppTable*& table, AcDb::OpenMode mode) {
    table = nullptr;
    Acad::ErrorStatus status = host_detail::databaseFault("db.getSymbolTable");
    // The table is handed out only once it is open in the mode asked for; after any other status
    // the caller holds null and has nothing to close.
    if (status == Acad::eOk) status = static_cast<AcDbObject*>(regAppTable_)->open(mode);
    if (status == Acad::eOk) table = regAppTable_;
    return status;
}

Acad::ErrorStatus AcDbDatabase::take(AcDbObjectId& id, AcDbObject* object,
                                     const AcDbHandle& handle) {
    if (object == nullptr) return Acad::eNullPtr;
    if (object->database() != nullptr) return Acad::eAlreadyInDb;
    if (handle.isNull()) return Acad::eInvalidInput;
    // Room for the object first, so that the list and the map change together
    // or not at all; the room doubles, as a push would grow it.
    if (objects_.size() == objects_.capacity()) {
        objects_.reserve(std::max<size_t>(16, 2 * objects_.capacity()));
    }
    // The last step that can fail: the list already has room, so nothing after it allocates. A
    // refused object has not been entered and stays the caller's.
    if (!byHandle_.insert(handle.value(), object)) return Acad::eDuplicateKey;
    objects_.emplace_back(object);
    object->enterDatabase(this, handle);
    // With the seed at 0x20, an object under 0x35 moves it to 0x36, while one under 0x10 leaves
    // it. handle may refer to handseed_ itself, so it is not read after this line.
    if (!(handle < handseed_)) handseed_ = AcDbHandle(handle.value() + 1);
    id = object->objectId();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::addAcDbObject(AcDbObjectId& id, AcDbObject* object) {
    return take(id, object, handseed_);
}

Acad::ErrorStatus AcDbDatabase::addAcDbObject(AcDbObjectId& id, AcDbObject* object,
                                              const AcDbHandle& handle) {
    return take(id, object, handle);
}

Acad::ErrorStatus AcDbDatabase::getAcDbObjectId(AcDbObjectId& id, const AcDbHandle& handle) const {
    const AcDbObject* found = byHandle_.find(handle.value());
    if (found == nullptr) return Acad::eKeyNotFound;
    id = found->objectId();
    return Acad::eOk;
}

AcDbObjectId AcDbDatabase::objectIdAt(int index) const {
    if (index < 0 || index >= numObjects()) return AcDbObjectId::kNull;
    return objects_[static_cast<size_t>(index)]->objectId();
}

AcDbObject* AcDbDatabase::objectOf(const AcDbObjectId& id) const {
    // Handles are unique only within one database, so another database's id must not be looked up
    // here.
    if (id.database() != this) return nullptr;
    return byHandle_.find(id.handle().value());
}

Acad::ErrorStatus acdbOpenObject(AcDbObject*& object, const AcDbObjectId& id, AcDb::OpenMode mode) {
    object = nullptr;
    if (id.isNull()) return Acad::eNullObjectId;
    AcDbObject* found = id.database()->objectOf(id);
    if (found == nullptr) return Acad::eKeyNotFound;
    Acad::ErrorStatus status = found->open(mode);
    if (status == Acad::eOk) object = found;
    return status;
}
