#include "DxfMadeStructureWriter.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <tuple>
#include <utility>

#include "AcDbDatabase.h"
#include "AcDbObject.h"
#include "DatabaseFile.h"
#include "DxfRecord.h"

namespace {

// The handles beside the database's, in the order the file lists them.
template <class Fields>
void numberFrom(AcDbHandle seed, Fields& s) {
    AcDbHandle* all[] = {
        &s.vportTable,       &s.ltypeTable,       &s.byBlock,          &s.byLayer,
        &s.continuous,       &s.layerTable,       &s.layerZero,        &s.styleTable,
        &s.standardStyle,    &s.viewTable,        &s.ucsTable,         &s.dimstyleTable,
        &s.standardDimstyle, &s.blockRecordTable, &s.modelRecord,      &s.paperRecord,
        &s.modelBlock,       &s.modelEnd,         &s.paperBlock,       &s.paperEnd,
        &s.rootDictionary,   &s.groupDictionary,  &s.layoutDictionary, &s.modelLayout,
        &s.paperLayout,
    };
    for (AcDbHandle* handle : all) {
        *handle = seed;
        ++seed;
    }
    s.seed = seed;
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A name as DxfWriter::sameNameIgnoringCase compares it, for a key.
std::string folded(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), lower);
    return name;
}

// A kept value without the spaces around it.
std::string trimmed(std::string_view value) {
    const size_t first = value.find_first_not_of(' ');
    const size_t last = value.find_last_not_of(' ');
    return first == std::string_view::npos ? std::string()
                                           : std::string(value.substr(first, last - first + 1));
}

std::string nameOf(const DxfRecord& kept) {
    for (const DxfKeptGroups::Group& g : kept.groups) {
        if (g.code == 2) return trimmed(g.value);
    }
    return std::string();
}

// Whether a kept entity lies in paper space: a 67 group of 1 among its common
// groups.
bool inPaperSpace(const DxfRecord& kept) {
    for (const DxfKeptGroups::Group& g : kept.groups) {
        if (g.code == 100) return false;
        if (g.code == 67) return trimmed(g.value) == "1";
    }
    return false;
}

}  // namespace

void DxfMadeStructureWriter::FileTable::add(const AcDbObject* record) {
    records.push_back(record);
    names.insert(folded(nameOf(*DatabaseFile::record(*record))));
}

bool DxfMadeStructureWriter::FileTable::has(const std::string& name) const {
    return names.count(folded(name)) != 0;
}

// Numbered past the largest handle, the seed comes round below the start.
DxfMadeStructureWriter::DxfMadeStructureWriter(const AcDbDatabase& database,
                                               AcDb::DwgVersion version)
    : DxfWriter(database, version) {
    numberFrom(database.handseed(), s_);
    if (DatabaseFile::fileParts(database) != nullptr) {
        fileTables();
        fileBlocks();
        userBlockRecords();
    }
    seed_ = s_.seed;
    modelRecord_ = s_.modelRecord;
    const AcDbHandle next = database.handseed();
    hasHandles_ = !next.isNull() && next < s_.seed;
}

// Without a structure from the file: the file's table heads and records by
// kind, in the order the kinds first come.
void DxfMadeStructureWriter::fileTables() {
    // The first table of each kind, by its place in fileTables_.
    std::unordered_map<std::string, size_t> firstOfKind;
    for (const Listed& each : objects_) {
        const AcDbObject& object = *each.object;
        const DxfRecord* kept = each.kept;
        if (kept == nullptr || each.section != DxfSection::kTables || isRegApp(object)) continue;
        const bool head = kept->kind == "TABLE";
        const std::string kind = head ? nameOf(*kept) : kept->kind;
        auto first = firstOfKind.find(kind);
        // A second head of a kind is written as a table of its own; the
        // records of a kind all go to its first table.
        if (first == firstOfKind.end() || (head && fileTables_[first->second].head != nullptr)) {
            fileTables_.push_back(FileTable{kind, head ? &object : nullptr, {}, {}, false});
            first = firstOfKind.emplace(kind, fileTables_.size() - 1).first;
            if (head) continue;
        }
        FileTable& table = fileTables_[first->second];
        if (head) {
            table.head = &object;
        } else {
            table.add(&object);
        }
    }
    // A made-up table stands for the file's first of its kind, under its handle.
    const std::pair<const char*, AcDbHandle*> heads[] = {
        {"VPORT", &s_.vportTable},       {"LTYPE", &s_.ltypeTable},
        {"LAYER", &s_.layerTable},       {"STYLE", &s_.styleTable},
        {"VIEW", &s_.viewTable},         {"UCS", &s_.ucsTable},
        {"DIMSTYLE", &s_.dimstyleTable}, {"BLOCK_RECORD", &s_.blockRecordTable},
    };
    for (const auto& head : heads) {
        auto first = firstOfKind.find(head.first);
        if (first != firstOfKind.end() && fileTables_[first->second].head != nullptr) {
            *head.second = fileTables_[first->second].head->objectHandle();
        }
    }
}

// The file's table of that kind (taken, so that it is written once), or an
// empty one.
DxfMadeStructureWriter::FileTable DxfMadeStructureWriter::takeTable(const char* kind) {
    for (FileTable& table : fileTables_) {
        if (table.kind == kind && !table.taken) {
            table.taken = true;
            return table;
        }
    }
    return FileTable{kind, nullptr, {}, {}, false};
}

// A made-up table: the file's xdata on its head, the made-up records the file
// does not give (written by madeUp), then the file's records of that kind.
template <class MadeUp>
void DxfMadeStructureWriter::table(const char* kind, AcDbHandle handle,
                                   const std::vector<std::string>& names, MadeUp madeUp) {
    const FileTable file = takeTable(kind);
    int count = static_cast<int>(file.records.size());
    for (const std::string& name : names) count += file.has(name) ? 0 : 1;
    beginTable(kind, handle, count);
    if (std::string_view(kind) == "DIMSTYLE") group(100, "AcDbDimStyleTable");
    if (file.head != nullptr) xdataOf(*file.head);
    for (const std::string& name : names) {
        if (!file.has(name)) madeUp(name.c_str());
    }
    for (const AcDbObject* record : file.records) this->record(*record);
    group(0, "ENDTAB");
}

void DxfMadeStructureWriter::tables() {
    for (FileTable& file : fileTables_) file.taken = false;
    beginSection("TABLES");
    table("VPORT", s_.vportTable, {}, [](const char*) {});
    lineTypes();

    table("LAYER", s_.layerTable, {"0"}, [&](const char*) {
        beginRecord("LAYER", s_.layerZero, s_.layerTable, "AcDbLayerTableRecord");
        group(2, "0");
        group(70, 0);
        group(62, 7);
        group(6, "Continuous");
    });

    table("STYLE", s_.styleTable, {"Standard"}, [&](const char*) {
        beginRecord("STYLE", s_.standardStyle, s_.styleTable, "AcDbTextStyleTableRecord");
        group(2, "Standard");
        group(70, 0);
        real(40, 0.0);
        real(41, 1.0);
        real(50, 0.0);
        group(71, 0);
        real(42, 2.5);
        group(3, "txt");
        group(4, "");
    });

    table("VIEW", s_.viewTable, {}, [](const char*) {});
    table("UCS", s_.ucsTable, {}, [](const char*) {});
    appIds();

    table("DIMSTYLE", s_.dimstyleTable, {"Standard"}, [&](const char*) {
        group(0, "DIMSTYLE");
        group(105, s_.standardDimstyle);
        group(330, s_.dimstyleTable);
        group(100, "AcDbSymbolTableRecord");
        group(100, "AcDbDimStyleTableRecord");
        group(2, "Standard");
        group(70, 0);
    });

    blockRecords();
    otherTables();
    endSection();
}

// The file's tables of kinds not made up here, each under its own head;
// records of a kind with no head in the file are written as they came.
void DxfMadeStructureWriter::otherTables() {
    for (FileTable& file : fileTables_) {
        if (file.taken) continue;
        file.taken = true;
        if (file.head != nullptr) record(*file.head);
        for (const AcDbObject* record : file.records) this->record(*record);
        if (file.head != nullptr) group(0, "ENDTAB");
    }
}

void DxfMadeStructureWriter::lineTypes() {
    table("LTYPE", s_.ltypeTable, {"ByBlock", "ByLayer", "Continuous"}, [&](const char* name) {
        const AcDbHandle handle = std::strcmp(name, "Continuous") == 0 ? s_.continuous
                                  : std::strcmp(name, "ByBlock") == 0  ? s_.byBlock
                                                                       : s_.byLayer;
        beginRecord("LTYPE", handle, s_.ltypeTable, "AcDbLinetypeTableRecord");
        group(2, name);
        group(70, 0);
        group(3, handle == s_.continuous ? "Solid line" : "");
        group(72, 65);
        group(73, 0);
        real(40, 0.0);
    });
}

// The file's block records of model and paper space stand for the made-up
// ones, under the file's handles, so that the made-up blocks and layouts name
// them. Each of the file's other blocks that the file gives no record gets
// one.
void DxfMadeStructureWriter::blockRecords() {
    std::vector<std::string> names = {"*Model_Space", "*Paper_Space"};
    names.insert(names.end(), userBlockNames_.begin(), userBlockNames_.end());
    table("BLOCK_RECORD", s_.blockRecordTable, names, [&](const char* name) {
        const bool model = std::strcmp(name, "*Model_Space") == 0;
        const bool paper = std::strcmp(name, "*Paper_Space") == 0;
        const AcDbHandle handle = model   ? s_.modelRecord
                                  : paper ? s_.paperRecord
                                          : blockRecordNamed(name);
        beginRecord("BLOCK_RECORD", handle, s_.blockRecordTable, "AcDbBlockTableRecord");
        group(DxfGroup{2, name});
        if (model || paper) group(340, paper ? s_.paperLayout : s_.modelLayout);
    });
}

// Without a structure from the file: the file's blocks. The file's (first) block of model
// or paper space stands for the made-up one: its contents and the xdata of
// its BLOCK and ENDBLK go there.
void DxfMadeStructureWriter::fileBlocks() {
    SpaceBlock* space = nullptr;  // the file's block of model or paper space being read
    for (const Listed& each : objects_) {
        const AcDbObject& object = *each.object;
        const DxfRecord* kept = each.kept;
        if (kept == nullptr || each.section != DxfSection::kBlocks) continue;
        if (kept->kind == "BLOCK") {
            const std::string name = nameOf(*kept);
            space = sameNameIgnoringCase(name, "*Model_Space")   ? &modelSpace_
                    : sameNameIgnoringCase(name, "*Paper_Space") ? &paperSpace_
                                                                 : nullptr;
            if (space != nullptr && space->begin == nullptr) {
                space->begin = &object;
                continue;
            }
            space = nullptr;
        } else if (kept->kind == "ENDBLK" && space != nullptr) {
            space->end = &object;
            space = nullptr;
            continue;
        }
        (space != nullptr ? space->contents : userBlocks_).push_back(&object);
    }
    // The made-up blocks of model and paper space take the handles of the file's.
    for (auto [file, begin, end] : {std::tuple{&modelSpace_, &s_.modelBlock, &s_.modelEnd},
                                    std::tuple{&paperSpace_, &s_.paperBlock, &s_.paperEnd}}) {
        if (file->begin != nullptr) *begin = file->begin->objectHandle();
        if (file->end != nullptr) *end = file->end->objectHandle();
    }
}

// The file's blocks but model and paper space are owned by the block record
// of their name: the file's, that of a space, or one made up for it under the
// next handle after the structure's.
void DxfMadeStructureWriter::userBlockRecords() {
    for (const FileTable& table : fileTables_) {
        if (table.kind != "BLOCK_RECORD") continue;
        for (const AcDbObject* record : table.records) {
            const std::string name = nameOf(*DatabaseFile::record(*record));
            if (!name.empty()) blockRecords_.emplace(folded(name), record->objectHandle());
        }
    }
    // The file's (first) records of model and paper space stand for the
    // made-up ones, under their handles.
    for (auto [name, handle] :
         {std::pair{"*model_space", &s_.modelRecord}, std::pair{"*paper_space", &s_.paperRecord}}) {
        *handle = blockRecords_.emplace(name, *handle).first->second;
    }
    for (const AcDbObject* object : userBlocks_) {
        const DxfRecord& kept = *DatabaseFile::record(*object);
        if (kept.kind != "BLOCK") continue;
        const std::string name = nameOf(kept);
        if (name.empty() || !blockRecords_.emplace(folded(name), s_.seed).second) continue;
        userBlockNames_.push_back(name);
        ++s_.seed;
    }
}

// The owner of a kept entity written, in the file's order, in a block or
// space that space owns: space, or for the vertices, attributes and end of
// sequence after a polyline or an insert, that entity.
AcDbHandle DxfMadeStructureWriter::ownerInSequence(const AcDbObject& entity, AcDbHandle space) {
    const std::string& kind = DatabaseFile::record(entity)->kind;
    const bool follows = kind == "VERTEX" || kind == "ATTRIB" || kind == "SEQEND";
    const AcDbHandle owner = follows && !sequence_.isNull() ? sequence_ : space;
    if (kind == "POLYLINE" || kind == "INSERT") {
        sequence_ = entity.objectHandle();
    } else if (!follows || kind == "SEQEND") {
        sequence_ = AcDbHandle();
    }
    return owner;
}

// The file's entities are owned by their space.
AcDbHandle DxfMadeStructureWriter::entityOwner(const AcDbObject& entity, const DxfRecord& kept) {
    return ownerInSequence(entity, inPaperSpace(kept) ? s_.paperRecord : s_.modelRecord);
}

// The handle of the block record that owns the block of that name; null for
// a name no block record has.
AcDbHandle DxfMadeStructureWriter::blockRecordNamed(const std::string& name) const {
    auto found = blockRecords_.find(folded(name));
    return found != blockRecords_.end() ? found->second : AcDbHandle();
}

void DxfMadeStructureWriter::blocks() {
    beginSection("BLOCKS");
    block(L"*Model_Space", s_.modelBlock, s_.modelEnd, s_.modelRecord, modelSpace_);
    block(L"*Paper_Space", s_.paperBlock, s_.paperEnd, s_.paperRecord, paperSpace_);
    // Each BLOCK and its ENDBLK name their block record as their owner.
    AcDbHandle owner;
    for (const AcDbObject* object : userBlocks_) {
        const DxfRecord& kept = *DatabaseFile::record(*object);
        const bool begins = kept.kind == "BLOCK";
        const bool ends = kept.kind == "ENDBLK";
        if (begins) {
            owner = blockRecordNamed(nameOf(kept));
            sequence_ = AcDbHandle();
        }
        record(*object, nullptr, begins || ends ? owner : ownerInSequence(*object, owner));
        if (ends) owner = AcDbHandle();
    }
    sequence_ = AcDbHandle();  // a sequence does not run on into the entities
    endSection();
}

void DxfMadeStructureWriter::block(const wchar_t* name, AcDbHandle begin, AcDbHandle end,
                                   AcDbHandle record, const SpaceBlock& file) {
    const bool paper = &file == &paperSpace_;
    group(0, "BLOCK");
    group(5, begin);
    group(330, record);
    group(100, "AcDbEntity");
    if (paper) group(67, 1);
    group(8, "0");
    group(100, "AcDbBlockBegin");
    group(2, name);
    group(70, 0);
    point(10, kOrigin);
    group(3, name);
    group(1, "");
    if (file.begin != nullptr) xdataOf(*file.begin);
    sequence_ = AcDbHandle();
    for (const AcDbObject* object : file.contents) {
        this->record(*object, nullptr, ownerInSequence(*object, record));
    }
    group(0, "ENDBLK");
    group(5, end);
    group(330, record);
    group(100, "AcDbEntity");
    if (paper) group(67, 1);
    group(8, "0");
    group(100, "AcDbBlockEnd");
    if (file.end != nullptr) xdataOf(*file.end);
}

// A dictionary's own groups, up to its entries; a null owner is written as 0.
void DxfMadeStructureWriter::beginDictionary(AcDbHandle handle, AcDbHandle owner) {
    group(0, "DICTIONARY");
    group(5, handle);
    group(330, owner);
    group(100, "AcDbDictionary");
    group(281, 1);
}

// The root dictionary, which names every other object of the database by its
// handle: those made in memory as empty records, those of a file as it had
// them.
void DxfMadeStructureWriter::objects() {
    beginSection("OBJECTS");
    beginDictionary(s_.rootDictionary, AcDbHandle());
    group(3, "ACAD_GROUP");
    group(350, s_.groupDictionary);
    group(3, "ACAD_LAYOUT");
    group(350, s_.layoutDictionary);
    const std::vector<const AcDbObject*> records = namedByRoot(true);
    entries(records);

    beginDictionary(s_.groupDictionary, s_.rootDictionary);

    beginDictionary(s_.layoutDictionary, s_.rootDictionary);
    group(3, "Model");
    group(350, s_.modelLayout);
    group(3, "Layout1");
    group(350, s_.paperLayout);
    layout(L"Model", s_.modelLayout, s_.modelRecord, 0);
    layout(L"Layout1", s_.paperLayout, s_.paperRecord, 1);

    for (const AcDbObject* object : records) {
        if (DatabaseFile::record(*object) != nullptr) {
            record(*object);
        } else {
            xrecord(*object, s_.rootDictionary);
        }
    }
    endSection();
}

void DxfMadeStructureWriter::layout(const wchar_t* name, AcDbHandle handle, AcDbHandle record,
                                    int order) {
    group(0, "LAYOUT");
    group(5, handle);
    group(330, s_.layoutDictionary);
    group(100, "AcDbPlotSettings");
    group(1, "");
    group(100, "AcDbLayout");
    group(1, name);
    group(70, 1);
    group(71, order);
    group(330, record);
}
