#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "AcDb.h"
#include "AcDbHandle.h"
#include "DxfEntities.h"
#include "HostFile.h"
#include "resbuf.h"

class AcDbDatabase;
class AcDbObject;
struct DxfFileParts;
struct DxfGroup;

// Writes one database as the text of an ASCII DXF file: each group as its
// code on one line and its value on the next. What was read from a file is
// written back as the file had it. When the database was not read from a file
// that gave them, the tables, blocks and dictionaries every drawing has are
// made up for the file under handles from the database's next free one up,
// so the database itself is not changed; the file's own records go into them,
// and each of its blocks that has no block record gets one, which owns it.
class DxfWriter {
  public:
    DxfWriter(const AcDbDatabase& database, AcDb::DwgVersion version);

    // False when the handles ran out (wrapped round past the largest) before
    // the file's own tables and dictionaries had theirs; the file would then
    // be wrong.
    bool hasHandles() const { return hasHandles_; }

    // The whole file.
    std::string text();
    // The whole file, handed to sink in pieces as it is made, so that it is
    // never held whole; false when sink refused a piece.
    bool write(const host_file::Sink& sink);

  private:
    // Handles of what the file holds beside the database's objects.
    struct Structure {
        AcDbHandle vportTable, ltypeTable, byBlock, byLayer, continuous, layerTable, layerZero,
            styleTable, standardStyle, viewTable, ucsTable, dimstyleTable, standardDimstyle,
            blockRecordTable, modelRecord, paperRecord, modelBlock, modelEnd, paperBlock, paperEnd,
            rootDictionary, groupDictionary, layoutDictionary, modelLayout, paperLayout, seed;
    };

    // A table of the file, when the file gave no structure.
    struct FileTable {
        std::string kind;
        const AcDbObject* head = nullptr;
        std::vector<const AcDbObject*> records;
        std::unordered_set<std::string> names;  // of its records, in lower case
        bool taken = false;
        void add(const AcDbObject* record);
        bool has(const std::string& name) const;
    };

    void header();
    void keptSection(const std::string& name, const std::vector<DxfGroup>& groups);
    void tables();
    void keptTables();
    void fileTables();
    FileTable takeTable(const char* kind);
    template <class MadeUp>
    void table(const char* kind, AcDbHandle handle, const std::vector<std::string>& names,
               MadeUp madeUp);
    void otherTables();
    void lineTypes();
    void appIds();
    void appGroup(const AcDbObject& object);
    void blockRecords();
    void blocks();
    void keptBlocks();
    void fileBlocks();
    void userBlockRecords();
    AcDbHandle blockRecordNamed(const std::string& name) const;
    AcDbHandle entityOwner(const AcDbObject& entity, AcDbHandle space);
    struct SpaceBlock;
    void block(const wchar_t* name, AcDbHandle begin, AcDbHandle end, AcDbHandle record,
               const SpaceBlock& file);
    void entities();
    void newEntity(const AcDbObject& entity, AcDbHandle owner);
    void ownGroups(const AcDbObject& entity, const DxfEntities::Kind& kind);
    void objects();
    void keptObjects();
    void record(const AcDbObject& object, const std::vector<const AcDbObject*>* named = nullptr,
                AcDbHandle owner = AcDbHandle());
    void xrecord(const AcDbObject& object, AcDbHandle owner);
    void entries(const std::vector<const AcDbObject*>& named);
    std::vector<const AcDbObject*> namedByRoot() const;
    AcDbHandle keptBlockRecord(const char* name) const;
    void beginDictionary(AcDbHandle handle, AcDbHandle owner);
    void layout(const wchar_t* name, AcDbHandle handle, AcDbHandle record, int order);

    void beginSection(const char* name);
    void endSection();
    void beginTable(const char* name, AcDbHandle handle, int count);
    void beginRecord(const char* kind, AcDbHandle handle, AcDbHandle owner, const char* subclass);
    void xdataOf(const AcDbObject& object);
    void xdataNode(const resbuf& node);

    void code(int groupCode);
    void group(int groupCode, const char* value);
    void group(const DxfGroup& kept);
    void appendKept(std::string_view value);
    void keptGroup(int groupCode, std::string_view value);
    void group(int groupCode, const wchar_t* value);
    void group(int groupCode, AcDbHandle handle);
    void group(int groupCode, int value);
    void real(int groupCode, double value);
    void point(int groupCode, const double* xyz);

    const AcDbDatabase& database_;
    AcDb::DwgVersion version_;
    const DxfFileParts* parts_;
    bool keptStructure_;
    Structure s_;
    bool hasHandles_;
    // Without a structure from the file: its tables, and its blocks' records.
    std::vector<FileTable> fileTables_;
    struct SpaceBlock {
        const AcDbObject* begin = nullptr;  // its BLOCK and ENDBLK
        const AcDbObject* end = nullptr;
        std::vector<const AcDbObject*> contents;
    };
    std::vector<const AcDbObject*> userBlocks_;
    SpaceBlock modelSpace_, paperSpace_;
    // The block record of each name (in lower case) that owns the file's
    // blocks: the file's, those of model and paper space, and those made up,
    // in userBlockNames_, for the blocks the file gives no record.
    std::unordered_map<std::string, AcDbHandle> blockRecords_;
    std::vector<std::string> userBlockNames_;
    // The polyline or insert whose vertices or attributes follow, while they do.
    AcDbHandle sequence_;
    std::string out_;
    const host_file::Sink* sink_ = nullptr;  // takes out_ whenever a piece is full
    bool refused_ = false;                   // the sink refused a piece
};
