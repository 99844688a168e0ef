#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "AcDb.h"
#include "AcDbHandle.h"
#include "DxfEntities.h"
#include "DxfRecord.h"
#include "HostFile.h"

class AcDbDatabase;
class AcDbObject;
class DxfBinarySink;
struct DxfFileParts;
class DxfGroupWriter;
class DxfTextBuffer;

// Writes one database as the text of an ASCII DXF file: each group as its
// code on one line and its value on the next. What was read from a file is
// written back as the file had it. What every drawing holds is the same
// whatever the drawing came from: the header, the entities, the database's
// table of applications, the records a file gave, the objects made in memory;
// the tables, blocks and dictionaries around them are a file's own
// (DxfKeptStructureWriter) or made up (DxfMadeStructureWriter), and each
// writer writes them its way.
class DxfWriter {
  public:
    DxfWriter(const DxfWriter&) = delete;
    DxfWriter& operator=(const DxfWriter&) = delete;
    virtual ~DxfWriter();

    // False when the handles ran out (wrapped round past the largest) before
    // the file's own tables and dictionaries had theirs; the file would then
    // be wrong.
    bool hasHandles() const { return hasHandles_; }

    // The whole file, handed to sink in pieces as it is made, so that it is
    // never held whole; false when sink refused a piece or a value was too
    // long (tooLong).
    bool write(const host_file::Sink& sink);
    // The same in the binary form, through binary, which puts what is made
    // on several threads in its form there.
    bool write(DxfBinarySink& binary);
    // Whether the last write met a value longer than a line the reader takes:
    // the file it made would not open again.
    bool tooLong() const { return tooLong_; }

  protected:
    DxfWriter(const AcDbDatabase& database, AcDb::DwgVersion version);

    // The sections that a file's structure or a made-up one fills.
    virtual void tables() = 0;
    virtual void blocks() = 0;
    virtual void objects() = 0;
    // The owner written for an entity of the file's ENTITIES section; null
    // keeps the file's own (if any).
    virtual AcDbHandle entityOwner(const AcDbObject& entity, const DxfRecord& kept) = 0;

    static constexpr double kOrigin[3] = {0.0, 0.0, 0.0};

    static bool isRegApp(const AcDbObject& object);
    // Names of ASCII letters, matched ignoring their case.
    static bool sameNameIgnoringCase(std::string_view a, const char* b);

    void appIds();
    void record(const AcDbObject& object, const std::vector<const AcDbObject*>* named = nullptr,
                AcDbHandle owner = AcDbHandle()) {
        record(*groups_, object, named, owner);
    }
    void xrecord(const AcDbObject& object, AcDbHandle owner);
    void entries(const std::vector<const AcDbObject*>& named) { entries(*groups_, named); }
    // The objects the root dictionary names beside the structure: those made
    // in memory and, with fileObjects, those the file had.
    std::vector<const AcDbObject*> namedByRoot(bool fileObjects) const;

    void beginSection(const char* name);
    void endSection();
    void beginTable(const char* name, AcDbHandle handle, int count);
    void beginRecord(const char* kind, AcDbHandle handle, AcDbHandle owner, const char* subclass);
    void xdataOf(const AcDbObject& object);

    // The groups of the file's text, outside the entities (DxfGroupWriter).
    void group(int groupCode, const char* value);
    void group(const DxfGroup& kept);
    void group(int groupCode, const wchar_t* value);
    void group(int groupCode, AcDbHandle handle);
    void group(int groupCode, int value);
    void real(int groupCode, double value);
    void point(int groupCode, const double* xyz);

    const AcDbDatabase& database_;
    // What the file held beside its objects; nothing for a database made in
    // memory.
    const DxfFileParts& parts_;
    // An object with the record the file gave it (null for one made in
    // memory) and that record's section, so that a pass for one section
    // reads no object of another.
    struct Listed {
        const AcDbObject* object;
        const DxfRecord* kept;
        DxfSection section;
    };
    // The database's objects in its order.
    const std::vector<Listed> objects_;
    // Set by each writer: the header's handle seed, the block record that
    // owns the entities made in memory, and whether the handles were enough.
    AcDbHandle seed_;
    AcDbHandle modelRecord_;
    bool hasHandles_ = false;

  private:
    // An entity of the ENTITIES section, with the owner written for it (null
    // for a file's own).
    struct Entity {
        const Listed* listed;
        AcDbHandle owner;
    };
    static std::vector<Listed> inOrder(const AcDbDatabase& database);

    // Writes the file to sink; binary is the sink where it is in the binary
    // form, else null.
    bool writeTo(const host_file::Sink& sink, DxfBinarySink* binary);

    void header();
    void keptSection(const std::string& name, const std::vector<DxfGroup>& groups);
    void keptGroup(int groupCode, std::string_view value);
    void entities();
    // The entities in order, with their owners, which each writer gives in
    // turn, as an owner may follow from the entities before.
    std::vector<Entity> listEntities();

    // What the entities are made of: these read the database and this
    // writer's lists and change nothing, so that several threads make
    // entities at once, each with its own group writer.
    void entity(DxfGroupWriter& to, const Entity& entity) const;
    void record(DxfGroupWriter& to, const AcDbObject& object,
                const std::vector<const AcDbObject*>* named, AcDbHandle owner) const;
    void appGroup(DxfGroupWriter& to, const AcDbObject& object) const;
    void entries(DxfGroupWriter& to, const std::vector<const AcDbObject*>& named) const;
    void newEntity(DxfGroupWriter& to, const AcDbObject& entity, AcDbHandle owner) const;
    static void ownGroups(DxfGroupWriter& to, const AcDbObject& entity,
                          const DxfEntities::Kind& kind);
    // The code page of the file's text: the drawing's up to release 2000.
    unsigned textCodePage() const;

    AcDb::DwgVersion version_;
    // While a file is written: its text, and the writer of its groups.
    std::unique_ptr<DxfTextBuffer> out_;
    std::unique_ptr<DxfGroupWriter> groups_;
    DxfBinarySink* binary_ = nullptr;  // the sink, for a file in the binary form
    bool tooLong_ = false;
};
