#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "DxfWriter.h"

// The writer of a drawing made in memory, or read from a file that did not
// give the structure a drawing has: the tables, blocks and dictionaries every
// drawing has are made up under handles from the database's next free one up,
// so the database itself is not changed. What a file gave goes into them: its
// tables' records, its blocks (each without a block record gets one, which
// owns it), the contents of its model and paper space, its objects; a drawing
// made in memory is the one whose file gave nothing.
class DxfMadeStructureWriter : public DxfWriter {
  public:
    DxfMadeStructureWriter(const AcDbDatabase& database, AcDb::DwgVersion version);

  private:
    // Handles of what the file holds beside the database's objects.
    struct Structure {
        AcDbHandle vportTable, ltypeTable, byBlock, byLayer, continuous, layerTable, layerZero,
            styleTable, standardStyle, viewTable, ucsTable, dimstyleTable, standardDimstyle,
            blockRecordTable, modelRecord, paperRecord, modelBlock, modelEnd, paperBlock, paperEnd,
            rootDictionary, groupDictionary, layoutDictionary, modelLayout, paperLayout, seed;
    };

    // A table the file gave.
    struct FileTable {
        std::string kind;
        const AcDbObject* head = nullptr;
        std::vector<const AcDbObject*> records;
        std::unordered_set<std::string> names;  // of its records, in lower case
        bool taken = false;
        void add(const AcDbObject* record);
        bool has(const std::string& name) const;
    };

    // The file's block of model or paper space.
    struct SpaceBlock {
        const AcDbObject* begin = nullptr;  // its BLOCK and ENDBLK
        const AcDbObject* end = nullptr;
        std::vector<const AcDbObject*> contents;
    };

    void tables() override;
    void blocks() override;
    void objects() override;
    AcDbHandle entityOwner(const AcDbObject& entity, const DxfRecord& kept) override;

    void fileTables();
    FileTable takeTable(const char* kind);
    template <class MadeUp>
    void table(const char* kind, AcDbHandle handle, const std::vector<std::string>& names,
               MadeUp madeUp);
    void otherTables();
    void lineTypes();
    void blockRecords();
    void fileBlocks();
    void userBlockRecords();
    AcDbHandle blockRecordNamed(const std::string& name) const;
    AcDbHandle ownerInSequence(const AcDbObject& entity, AcDbHandle space);
    void block(const wchar_t* name, AcDbHandle begin, AcDbHandle end, AcDbHandle record,
               const SpaceBlock& file);
    void beginDictionary(AcDbHandle handle, AcDbHandle owner);
    void layout(const wchar_t* name, AcDbHandle handle, AcDbHandle record, int order);

    Structure s_;
    std::vector<FileTable> fileTables_;
    std::vector<const AcDbObject*> userBlocks_;
    SpaceBlock modelSpace_, paperSpace_;
    // The block record of each name (in lower case) that owns the file's
    // blocks: the file's, those of model and paper space, and those made up,
    // in userBlockNames_, for the blocks the file gives no record.
    std::unordered_map<std::string, AcDbHandle> blockRecords_;
    std::vector<std::string> userBlockNames_;
    // The polyline or insert whose vertices or attributes follow, while they do.
    AcDbHandle sequence_;
};
