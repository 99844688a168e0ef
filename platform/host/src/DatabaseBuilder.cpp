/*
 * Reaches into a database and its objects to fill them directly, without the open checks of the
 * public calls. The table of applications must be added and then set before addApp, which goes
 * through it. After release() no method that uses the database may be called.
 */
#include "DatabaseBuilder.h"

#include <utility>

#include "AcDbDatabase.h"
#include "AcDbRegAppTable.h"
#include "AcDbRegAppTableRecord.h"

DatabaseBuilder::DatabaseBuilder() : database_(new AcDbDatabase(AcDbDatabase::Empty{})) {}

// Defined here because deleting the database needs its complete type, which the header only
// declares.
DatabaseBuilder::~DatabaseBuilder() = default;

std::unique_ptr<AcDbDatabase> DatabaseBuilder::release() {
    return std::move(database_);
}

void DatabaseBuilder::setCodePage(unsigned codePage) {
    database_->dwgCodePage_ = codePage;
}

void DatabaseBuilder::reserve(size_t count) {
    database_->objects_.reserve(count);
    database_->byHandle_.reserve(count);
}

Acad::ErrorStatus DatabaseBuilder::add(AcDbObject* object, const AcDbHandle& handle) {
    AcDbObjectId id;
    return database_->take(id, object, handle);
}

AcDbHandle DatabaseBuilder::handseed() const {
    return database_->handseed_;
}

void DatabaseBuilder::setHandseed(const AcDbHandle& handle) {
    // Set as given, even below handles in use; a later add() under 0x50 still raises a seed of
    // 0x40 to 0x51.
    database_->handseed_ = handle;
}

void DatabaseBuilder::setAppTable(AcDbRegAppTable* table) {
    database_->regAppTable_ = table;
}

void DatabaseBuilder::addApp(AcDbRegAppTableRecord* record) {
    database_->regAppTable_->records_.push_back(record);
}

void DatabaseBuilder::setName(AcDbSymbolTableRecord& record, std::wstring name) {
    record.name_ = std::move(name);
}

ObjectXdata& DatabaseBuilder::xdata(AcDbObject& object) {
    return *object.xdata_;
}

void DatabaseBuilder::takeRecord(AcDbObject& object, DxfRecord* record) {
    object.dxfRecord_.reset(record);
}

void DatabaseBuilder::takeFileParts(DxfFileParts* parts) {
    database_->fileParts_.reset(parts);
}
