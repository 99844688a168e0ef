// The database's members that read and write drawing files, and the freeing
// of what a file gave it: they belong with the files, above the database.
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "AcDbDatabase.h"
#include "AcDbObject.h"
#include "DatabaseBuilder.h"
#include "DatabaseFile.h"
#include "DxfBinary.h"
#include "DxfBinarySink.h"
#include "DxfKeptStructureWriter.h"
#include "DxfMadeStructureWriter.h"
#include "DxfReader.h"
#include "DxfRecord.h"
#include "DxfText.h"
#include "FileContent.h"
#include "HostFile.h"

void AcDbObject::FreeRecord::operator()(DxfRecord* record) const {
    DxfRecord::Free()(record);
}

void AcDbDatabase::FreeFileParts::operator()(DxfFileParts* parts) const {
    delete parts;
}

const char* acdbDxfRecordKind(const AcDbObject* object) {
    const DxfRecord* record = object != nullptr ? DatabaseFile::record(*object) : nullptr;
    return record != nullptr ? record->kind.c_str() : nullptr;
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

namespace {

// The writer for where the drawing came from: a file that gave its
// structure, or a file that did not or memory, which the writer makes it up for.
std::unique_ptr<DxfWriter> writerOf(const AcDbDatabase& database, AcDb::DwgVersion version) {
    const DxfFileParts* parts = DatabaseFile::fileParts(database);
    if (parts != nullptr && parts->structure) {
        return std::make_unique<DxfKeptStructureWriter>(database, version);
    }
    return std::make_unique<DxfMadeStructureWriter>(database, version);
}

}  // namespace

Acad::ErrorStatus AcDbDatabase::dxfOut(const wchar_t* fileName, AcDb::DwgVersion version,
                                       DxfForm form) const {
    if (fileName == nullptr) return Acad::eNullPtr;
    if (version != AcDb::kDHL_1015 && version != AcDb::kDHL_1032) return Acad::eNotApplicable;
    // The host reports running out of memory by its status, never by throwing.
    try {
        const std::unique_ptr<DxfWriter> made = writerOf(*this, version);
        DxfWriter& writer = *made;
        if (!writer.hasHandles()) return Acad::eHandlesExhausted;
        bool unfit = false;
        bool saved = host_file::replaceWhole(fileName, [&](const host_file::Sink& sink) {
            if (form == DxfForm::kText) return writer.write(sink);
            DxfBinarySink binary(sink);
            const bool written = writer.write(binary);
            unfit = binary.unfit();
            return written;
        });
        if (writer.tooLong()) return Acad::eStringTooLong;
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
        FileContent content;
        const host_file::ReadOutcome read =
            host_file::readWhole(fileName, DxfReader::kMaxFileBytes, content);
        if (read != host_file::ReadOutcome::kRead) return refused(read, said);
        std::string_view bytes = content.bytes();
        // A binary file is read as the text it stands for, made in a buffer of
        // its own; the file's bytes are let go once it is made.
        std::string text;
        dxf_binary::Places places;
        if (dxf_binary::isBinary(bytes)) {
            if (!dxf_binary::toText(bytes, text, places, said)) return Acad::eBadDxfFile;
            content.clear();
            bytes = text;
        }
        // Filled apart, so that a file that fails leaves no database behind.
        DatabaseBuilder filled;
        DxfReader reader(bytes, said, progress, places.empty() ? nullptr : &places);
        reader.letGoAsRead([&content](size_t offset) { content.letGoBefore(offset); });
        Acad::ErrorStatus status = reader.read(filled);
        if (status == Acad::eOk) database = filled.release();
        return status;
    } catch (const std::bad_alloc&) {
        return Acad::eOutOfMemory;
    }
}
