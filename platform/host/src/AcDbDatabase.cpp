#include "AcDbDatabase.h"

#include <algorithm>
#include <functional>
#include <new>

#include "AcDbRegAppTable.h"
#include "AcDbRegAppTableRecord.h"
#include "AcRxClass.h"
#include "DatabaseFault.h"
#include "HostFile.h"
#include "RuntimeClass.h"
#include "dxf/DxfBinary.h"
#include "dxf/DxfBinarySink.h"
#include "dxf/DxfReader.h"
#include "dxf/DxfRecord.h"
#include "dxf/DxfText.h"
#include "dxf/DxfWriter.h"

AcDbDatabase::AcDbDatabase() {
    AcDbObjectId id;
    auto table = std::make_unique<AcDbRegAppTable>();
    take(id, table.get(), handseed_);
    regAppTable_ = table.release();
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
    if (status == Acad::eOk) status = static_cast<AcDbObject*>(regAppTable_)->open(mode);
    if (status == Acad::eOk) table = regAppTable_;
    return status;
}

Acad::ErrorStatus AcDbDatabase::take(AcDbObjectId& id, AcDbObject* object,
                                     const AcDbHandle& handle) {
    if (object == nullptr) return Acad::eNullPtr;
    if (object->database() != nullptr) return Acad::eAlreadyInDb;
    if (handle.isNull()) return Acad::eInvalidInput;
    if (byHandle_.count(handle) != 0) return Acad::eDuplicateKey;
    // Room for the object first, so that the list and the map change together
    // or not at all; the room doubles, as a push would grow it.
    if (objects_.size() == objects_.capacity()) {
        objects_.reserve(std::max<size_t>(16, 2 * objects_.capacity()));
    }
    byHandle_[handle] = object;
    objects_.emplace_back(object);
    object->enterDatabase(this, handle);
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
    auto found = byHandle_.find(handle);
    if (found == byHandle_.end()) return Acad::eKeyNotFound;
    id = found->second->objectId();
    return Acad::eOk;
}

AcDbObjectId AcDbDatabase::objectIdAt(int index) const {
    if (index < 0 || index >= numObjects()) return AcDbObjectId::kNull;
    return objects_[static_cast<size_t>(index)]->objectId();
}

Acad::ErrorStatus AcDbDatabase::setDwgCodePage(unsigned codePage) {
    try {
        if (!dxf_text::canWrite(codePage)) return Acad::eInvalidInput;
    } catch (const std::bad_alloc&) {
        return Acad::eOutOfMemory;
    }
    dwgCodePage_ = codePage;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::dxfOut(const wchar_t* fileName, AcDb::DwgVersion version,
                                       DxfForm form) const {
    if (fileName == nullptr) return Acad::eNullPtr;
    if (version != AcDb::kDHL_1015 && version != AcDb::kDHL_1032) return Acad::eNotApplicable;
    // The host reports running out of memory by its status, never by throwing.
    try {
        DxfWriter writer(*this, version);
        if (!writer.hasHandles()) return Acad::eHandlesExhausted;
        bool unfit = false;
        bool saved = host_file::replaceWhole(fileName, [&](const host_file::Sink& sink) {
            if (form == DxfForm::kText) return writer.write(sink);
            DxfBinarySink binary(sink);
            const bool written = writer.write(std::ref(binary));
            unfit = binary.unfit();
            return written;
        });
        if (unfit) return Acad::eInvalidInput;
        return saved ? Acad::eOk : Acad::eFileAccessErr;
    } catch (const std::bad_alloc&) {
        return Acad::eOutOfMemory;
    }
}

namespace {

// The status and message of a file that was not read.
Acad::ErrorStatus refused(host_file::ReadOutcome read, std::wstring& message) {
    using host_file::ReadOutcome;
    struct Refusal {
        ReadOutcome read;
        Acad::ErrorStatus status;
        const wchar_t* message;
    };
    static const Refusal kRefusals[] = {
        {ReadOutcome::kFolder, Acad::eFileAccessErr, L"the name is a folder's, not a file's"},
        {ReadOutcome::kNotAFile, Acad::eFileAccessErr,
         L"the name is not a file's but a device's, a FIFO's or a socket's"},
        {ReadOutcome::kTooLarge, Acad::eBadDxfFile, L"the file is larger than 4 GiB"},
    };
    for (const Refusal& refusal : kRefusals) {
        if (refusal.read == read) {
            message = refusal.message;
            return refusal.status;
        }
    }
    message = L"the file cannot be read";
    return Acad::eFileAccessErr;
}

}  // namespace

Acad::ErrorStatus AcDbDatabase::dxfIn(const wchar_t* fileName,
                                      std::unique_ptr<AcDbDatabase>& database,
                                      std::wstring* message) {
    return dxfIn(fileName, database, message, DxfInProgress());
}

Acad::ErrorStatus AcDbDatabase::dxfIn(const wchar_t* fileName,
                                      std::unique_ptr<AcDbDatabase>& database,
                                      std::wstring* message, const DxfInProgress& progress) {
    database.reset();
    std::wstring ignored;
    std::wstring& said = message != nullptr ? *message : ignored;
    said.clear();
    if (fileName == nullptr) return Acad::eNullPtr;
    try {
        std::string bytes;
        const host_file::ReadOutcome read =
            host_file::readWhole(fileName, DxfReader::kMaxFileBytes, bytes);
        if (read != host_file::ReadOutcome::kRead) return refused(read, said);
        // A binary file is read as the text it stands for.
        dxf_binary::Places places;
        if (dxf_binary::isBinary(bytes) && !dxf_binary::toText(bytes, places, said)) {
            return Acad::eBadDxfFile;
        }
        // Filled apart, so that a file that fails leaves no database behind.
        std::unique_ptr<AcDbDatabase> filled(new AcDbDatabase(Empty{}));
        Acad::ErrorStatus status =
            DxfReader(bytes, said, progress, places.empty() ? nullptr : &places).read(*filled);
        if (status == Acad::eOk) database = std::move(filled);
        return status;
    } catch (const std::bad_alloc&) {
        return Acad::eOutOfMemory;
    }
}

AcDbObject* AcDbDatabase::objectOf(const AcDbObjectId& id) const {
    if (id.database() != this) return nullptr;
    auto found = byHandle_.find(id.handle());
    return found == byHandle_.end() ? nullptr : found->second;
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
