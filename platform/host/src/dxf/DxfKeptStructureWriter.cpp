#include "DxfKeptStructureWriter.h"

#include <vector>

#include "AcDbDatabase.h"
#include "AcDbObject.h"
#include "AcDbRegAppTable.h"
#include "DatabaseFile.h"
#include "DxfRecord.h"

// The file's structure needs only the database's next handle.
DxfKeptStructureWriter::DxfKeptStructureWriter(const AcDbDatabase& database,
                                               AcDb::DwgVersion version)
    : DxfWriter(database, version) {
    seed_ = database.handseed();
    modelRecord_ = keptBlockRecord("*Model_Space");
    hasHandles_ = !seed_.isNull();
}

// The tables as the file gave them, in its order; the table of applications
// is the database's own.
void DxfKeptStructureWriter::tables() {
    beginSection("TABLES");
    bool open = false;
    for (const Listed& each : objects_) {
        const AcDbObject& object = *each.object;
        const DxfRecord* kept = each.kept;
        const bool apps = &object == database_.regAppTable();
        const bool inTables = kept != nullptr && each.section == DxfSection::kTables;
        const bool table = apps || (inTables && kept->kind == "TABLE");
        if (open && (table || (inTables && kept->outsideTable))) {
            group(0, "ENDTAB");
            open = false;
        }
        if (table) open = true;
        if (apps) {
            appIds();
            open = false;
        } else if (kept != nullptr && each.section == DxfSection::kTables && !isRegApp(object)) {
            record(object);
        }
    }
    if (open) group(0, "ENDTAB");
    endSection();
}

void DxfKeptStructureWriter::blocks() {
    beginSection("BLOCKS");
    for (const Listed& each : objects_) {
        const AcDbObject& object = *each.object;
        const DxfRecord* kept = each.kept;
        if (kept != nullptr && each.section == DxfSection::kBlocks) {
            record(object);
        }
    }
    endSection();
}

// The objects as the file gave them, the first its root dictionary, which
// also names the objects made in memory.
void DxfKeptStructureWriter::objects() {
    beginSection("OBJECTS");
    const std::vector<const AcDbObject*> named = namedByRoot(false);
    AcDbHandle root;
    for (const Listed& each : objects_) {
        const AcDbObject& object = *each.object;
        const DxfRecord* kept = each.kept;
        if (kept == nullptr || each.section != DxfSection::kObjects) continue;
        record(object, root.isNull() ? &named : nullptr);
        if (root.isNull()) root = object.objectHandle();
    }
    for (const AcDbObject* object : named) xrecord(*object, root);
    endSection();
}

// The file's entities keep their owners.
AcDbHandle DxfKeptStructureWriter::entityOwner(const AcDbObject&, const DxfRecord&) {
    return AcDbHandle();
}

// The handle of the file's block record of that name (such as model space's,
// to own the entities made in memory); null when the file has none.
AcDbHandle DxfKeptStructureWriter::keptBlockRecord(const char* name) const {
    for (const Listed& each : objects_) {
        const AcDbObject& object = *each.object;
        const DxfRecord* kept = each.kept;
        if (kept == nullptr || kept->kind != "BLOCK_RECORD") continue;
        for (const DxfKeptGroups::Group& g : kept->groups) {
            if (g.code == 2 && sameNameIgnoringCase(g.value, name)) {
                return object.objectHandle();
            }
        }
    }
    return AcDbHandle();
}
