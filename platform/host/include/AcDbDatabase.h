#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AcDb.h"
#include "AcDbHandle.h"
#include "AcDbObject.h"
#include "AcDbObjectId.h"
#include "AcRxObject.h"
#include "HandleTable.h"

class AcDbRegAppTable;
struct DxfFileParts;

// A drawing database: it owns its objects, each under a handle unique in the
// database, and keeps them in the order they were added (the order in which a
// drawing file lists them). A new database holds its registered-application
// table and the record "ACAD", as every drawing does.
//
// Objects are reached by id with acdbOpenObject. The ids, the objects and what
// the database hands out are valid while the database lives.
class AcDbDatabase : public AcRxObject {
  public:
    AcDbDatabase();
    AcDbDatabase(const AcDbDatabase&) = delete;
    AcDbDatabase& operator=(const AcDbDatabase&) = delete;
    ~AcDbDatabase() override;

    AcRxClass* isA() const override;
    static AcRxClass* desc();

    // Opens the registered-application table for mode; table is null on failure.
    Acad::ErrorStatus getSymbolTable(AcDbRegAppTable*& table, AcDb::OpenMode mode);

    // Takes object, which belongs to no database, under the next free handle;
    // it is then open for write. eNullPtr, or eAlreadyInDb (object kept by the
    // caller).
    Acad::ErrorStatus addAcDbObject(AcDbObjectId& id, AcDbObject* object);
    // As above, under a handle of the caller's, as a reader of a saved drawing
    // gives it; eInvalidInput for the null handle, eDuplicateKey for one in use.
    Acad::ErrorStatus addAcDbObject(AcDbObjectId& id, AcDbObject* object, const AcDbHandle& handle);

    // The id of the object under handle; eKeyNotFound when there is none.
    Acad::ErrorStatus getAcDbObjectId(AcDbObjectId& id, const AcDbHandle& handle) const;
    int numObjects() const { return static_cast<int>(objects_.size()); }
    // The id of the index-th object in the order added; null outside the range.
    AcDbObjectId objectIdAt(int index) const;
    // The handle the next added object gets.
    AcDbHandle handseed() const { return handseed_; }

    // The registered-application table, whatever its open state; for the
    // host's own checks (xdata names).
    const AcDbRegAppTable* regAppTable() const { return regAppTable_; }

    // The code page of the drawing's text in files of release 2000, a Windows
    // code page number: 1252 (Western) for a new database; for one read from
    // a file, the code page its header names (1252 when it names none, or one
    // not known).
    unsigned dwgCodePage() const { return dwgCodePage_; }
    // Sets the code page the next saves of release 2000 write their text in.
    // eInvalidInput, and nothing changed, for a code page that a drawing
    // file has no name for or that the system cannot convert; eOutOfMemory.
    Acad::ErrorStatus setDwgCodePage(unsigned codePage);

    // The form of a drawing exchange (DXF) file: lines of ASCII text, or
    // binary, where each group's value takes the binary kind of its code.
    enum class DxfForm { kText, kBinary };

    // Writes the database as a DXF file of version in form, replacing
    // fileName only once the whole file is written. Points, lines, circles
    // and texts are written with their geometry; what was read from a file is
    // written back as the file had it (the header, tables, blocks and
    // dictionaries it gave included); an entity of another class made in
    // memory is written as a point at the origin, another object as an empty
    // record of the root dictionary; each with its xdata. A database made in
    // memory gets the tables, blocks and dictionaries every drawing has.
    // Text is in the code page dwgCodePage for release 2000, a character it
    // cannot hold written as \U+XXXX escapes of its UTF-16 units; in UTF-8
    // for 2018. Both forms hold the same groups. eNullPtr for a null name,
    // eNotApplicable for another version, eFileAccessErr when the file cannot
    // be written (an existing file is then left as it was), eOutOfMemory,
    // eHandlesExhausted when the handles above the database's largest run out
    // before the tables and dictionaries the file adds have theirs (nothing is
    // written then), eInvalidInput when the binary form cannot hold a value (a
    // value a file gave as text that is no number of its code's size, a chunk
    // of more than 255 bytes; the file is then left as it was), eStringTooLong
    // when a value's line would be longer than dxfIn takes (64 KiB less one
    // byte), so that no save makes a file that does not open again (the file
    // is then left as it was).
    Acad::ErrorStatus dxfOut(const wchar_t* fileName, AcDb::DwgVersion version = AcDb::kDHL_1015,
                             DxfForm form = DxfForm::kText) const;

    // Reads a DXF file of either form (releases 12 to 2018) into a new
    // database: every table record, block, entity and object under the file's
    // handle, each with its xdata node for node as the file has it (even where
    // it breaks the rules for setXData), and the code page its header names
    // (dwgCodePage). Registered applications, points, lines, circles and
    // texts are objects of their classes; every other record is kept as its
    // groups, to be written back unchanged, as are the header and the
    // sections not known here. database is the new one, or null on failure,
    // when message (if given) names the line at fault (in a binary file, the
    // byte offset): eNullPtr for a null name, eFileAccessErr when the file
    // cannot be read, eBadDxfFile for a binary drawing file that is no DXF
    // file, a binary file that ends inside a group, or bad text, eOutOfMemory.
    static Acad::ErrorStatus dxfIn(const wchar_t* fileName, std::unique_ptr<AcDbDatabase>& database,
                                   std::wstring* message = nullptr);

    // Told how far a read has come: done of total, both in bytes of the file
    // read (of the text a binary file stands for; total is that size times
    // the passes the reader makes over it). Called at most once per 256 KiB
    // read, with done growing, and last with done equal to total; returning
    // false stops the read.
    using DxfInProgress = std::function<bool(uint64_t done, uint64_t total)>;
    static constexpr uint64_t kDxfInProgressStep = 256 * 1024;

    // As above, telling progress how far it has come; eUserBreak, and no
    // database, when progress stopped the read. What progress throws leaves
    // dxfIn, with no database (std::bad_alloc gives eOutOfMemory).
    static Acad::ErrorStatus dxfIn(const wchar_t* fileName, std::unique_ptr<AcDbDatabase>& database,
                                   std::wstring* message, const DxfInProgress& progress);

    // The object an id of this database names, or null.
    AcDbObject* objectOf(const AcDbObjectId& id) const;

  private:
    friend class DatabaseFile;     // what a save reads
    friend class DatabaseBuilder;  // what a read fills
    struct Empty {};
    // A database that holds nothing, not even its table of applications; a
    // reader fills it.
    explicit AcDbDatabase(Empty);
    Acad::ErrorStatus take(AcDbObjectId& id, AcDbObject* object, const AcDbHandle& handle);

    std::vector<std::unique_ptr<AcDbObject>> objects_;
    HandleTable byHandle_;
    AcDbHandle handseed_{1};
    AcDbRegAppTable* regAppTable_ = nullptr;
    unsigned dwgCodePage_ = 1252;
    // What the drawing file it was read from held beside its objects; null
    // for a database made in memory. Freed by the drawing-file code, the only
    // code that knows what it holds.
    struct FreeFileParts {
        void operator()(DxfFileParts* parts) const;
    };
    std::unique_ptr<DxfFileParts, FreeFileParts> fileParts_;
};

// Opens the object id names for mode: eNullObjectId for a null id,
// eKeyNotFound when the database has no such object, eWasOpenForWrite or
// eWasOpenForRead when the open states clash. object is null on failure.
Acad::ErrorStatus acdbOpenObject(AcDbObject*& object, const AcDbObjectId& id, AcDb::OpenMode mode);

// As above, for an object of class T; eNotThatKindOfClass (and nothing left
// open) for an object of another class.
template <class T>
Acad::ErrorStatus acdbOpenObject(T*& object, const AcDbObjectId& id, AcDb::OpenMode mode) {
    object = nullptr;
    AcDbObject* opened = nullptr;
    Acad::ErrorStatus status = acdbOpenObject(opened, id, mode);
    if (status != Acad::eOk) return status;
    if (!opened->isKindOf(T::desc())) {
        opened->close();
        return Acad::eNotThatKindOfClass;
    }
    object = static_cast<T*>(opened);
    return Acad::eOk;
}
