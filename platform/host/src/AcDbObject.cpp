/*
 * Keeps an object's open state and gives access to its xdata. An object outside a database counts
 * as open for both reading and writing; inside one it has either a single writer or a number of
 * readers, never both. open, upgradeOpen and close move between these states, and xData and
 * setXData check them before they touch the xdata.
 */
#include "AcDbObject.h"

#include <new>

#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcRxClass.h"
#include "DatabaseFault.h"
#include "HostErrorNumber.h"
#include "ObjectXdata.h"
#include "RuntimeClass.h"

AcDbObject::AcDbObject() : xdata_(std::make_unique<ObjectXdata>()) {}

AcDbObject::~AcDbObject() = default;

HOST_DEFINE_RX_CLASS(AcDbObject, AcRxObject)

HOST_DEFINE_RX_CLASS(AcDbEntity, AcDbObject)

AcDbObjectId AcDbObject::objectId() const {
    if (database_ == nullptr) return AcDbObjectId::kNull;
    return AcDbObjectId(database_, handle_);
}

// The object comes in open for write, whatever its state was, so whoever adds it must close it
// before it can be opened again.
void AcDbObject::enterDatabase(AcDbDatabase* database, AcDbHandle handle) {
    database_ = database;
    handle_ = handle;
    readers_ = 0;
    writer_ = true;
}

bool AcDbObject::isReadEnabled() const {
    return database_ == nullptr || writer_ || readers_ > 0;
}

bool AcDbObject::isWriteEnabled() const {
    return database_ == nullptr || writer_;
}

Acad::ErrorStatus AcDbObject::open(AcDb::OpenMode mode) {
    // A writer shuts out every further open, for reading too.
    if (writer_) return Acad::eWasOpenForWrite;
    if (mode == AcDb::kForWrite) {
        if (readers_ > 0) return Acad::eWasOpenForRead;
        writer_ = true;
    } else {
        ++readers_;
    }
    return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::upgradeOpen() {
    Acad::ErrorStatus fault = host_detail::databaseFault("db.upgradeOpen");
    if (fault != Acad::eOk) return fault;
    if (database_ == nullptr) return Acad::eOk;
    if (writer_) return Acad::eWasOpenForWrite;
    if (readers_ == 0) return Acad::eNotOpenForRead;
    // Only the sole reader may become the writer. With two readers this fails; after one close()
    // readers_ is 1 and the upgrade succeeds, and a single close() then ends the access.
    if (readers_ > 1) return Acad::eHadMultipleReaders;
    readers_ = 0;
    writer_ = true;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::close() {
    if (database_ == nullptr) return Acad::eNotInDatabase;
    if (writer_) {
        writer_ = false;
    } else if (readers_ > 0) {
        --readers_;
    } else {
        return Acad::eNotOpenForRead;
    }
    return Acad::eOk;
}

resbuf* AcDbObject::xData(const wchar_t* regappName) const {
    // Null here comes without an error number; only a failed copy below sets one.
    if (!isReadEnabled()) return nullptr;
    resbuf* copy = nullptr;
    Acad::ErrorStatus status =
        regappName == nullptr ? xdata_->copyOfAll(copy) : xdata_->copyOf(regappName, copy);
    if (status != Acad::eOk) host_detail::setErrorNumber(static_cast<int16_t>(status));
    return copy;
}

Acad::ErrorStatus AcDbObject::setXData(const resbuf* xdata) {
    if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
    // The names are checked against the object's own database; outside one there is no table, and
    // replace gets null.
    const AcDbRegAppTable* table = database_ != nullptr ? database_->regAppTable() : nullptr;
    // The host reports running out of memory by its status, never by throwing;
    // the replace changes nothing until all it needs is allocated.
    try {
        return xdata_->replace(xdata, table);
    } catch (const std::bad_alloc&) {
        return Acad::eOutOfMemory;
    }
}

int acdbXdSize(const resbuf* rb, long* size) {
    if (size == nullptr) return RTERROR;
    *size = ObjectXdata::chainSize(rb);
    return RTNORM;
}
