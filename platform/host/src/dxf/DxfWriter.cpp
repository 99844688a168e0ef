#include "DxfWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <tuple>
#include <utility>

#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcDbRegAppTable.h"
#include "AcDbRegAppTableRecord.h"
#include "DatabaseFile.h"
#include "DxfRecord.h"
#include "DxfText.h"
#include "HostCodes.h"
#include "ObjectXdata.h"
#include "Utf8.h"

namespace {

constexpr double kOrigin[3] = {0.0, 0.0, 0.0};
constexpr size_t kPieceBytes = 1u << 20;  // what goes to the file at a time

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

bool isEntity(const AcDbObject& object) {
    return object.isKindOf(AcDbEntity::desc());
}

bool isRegApp(const AcDbObject& object) {
    return object.isKindOf(AcDbRegAppTable::desc()) ||
           object.isKindOf(AcDbRegAppTableRecord::desc());
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

const std::vector<DxfGroup> kNoGroups;
const DxfKeptGroups kNoKeptGroups;

bool hasGroup(const DxfKeptGroups& groups, int code) {
    for (const DxfKeptGroups::Group& g : groups) {
        if (g.code == code) return true;
    }
    return false;
}

// Whether a record read from a file has its subclass markers, as files of
// release 2000 on have.
bool hasSubclassMarker(const DxfRecord& kept) {
    return hasGroup(kept.groups, 100);
}

// Names of ASCII letters, matched ignoring their case.
bool sameNameIgnoringCase(std::string_view a, const char* b) {
    return std::equal(a.begin(), a.end(), b, b + std::char_traits<char>::length(b),
                      [](char x, char y) { return lower(x) == lower(y); });
}

// A name as sameNameIgnoringCase compares it, for a key.
std::string folded(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), lower);
    return name;
}

// Whether a kept record names its owner: a 330 group among its common
// groups, those before its first subclass marker.
bool givesOwner(const DxfRecord& kept) {
    for (const DxfKeptGroups::Group& g : kept.groups) {
        if (g.code == 100) return false;
        if (g.code == 330) return true;
    }
    return false;
}

// A kept value without the spaces around it.
std::string trimmed(std::string_view value) {
    const size_t first = value.find_first_not_of(' ');
    const size_t last = value.find_last_not_of(' ');
    return first == std::string_view::npos ? std::string()
                                           : std::string(value.substr(first, last - first + 1));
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

// The name a kept record gives (its first 2 group), or empty.
std::string nameOf(const DxfRecord& kept) {
    for (const DxfKeptGroups::Group& g : kept.groups) {
        if (g.code == 2) return trimmed(g.value);
    }
    return std::string();
}

}  // namespace

void DxfWriter::FileTable::add(const AcDbObject* record) {
    records.push_back(record);
    names.insert(folded(nameOf(*DatabaseFile::record(*record))));
}

bool DxfWriter::FileTable::has(const std::string& name) const {
    return names.count(folded(name)) != 0;
}

DxfWriter::DxfWriter(const AcDbDatabase& database, AcDb::DwgVersion version)
    : database_(database),
      version_(version),
      parts_(DatabaseFile::fileParts(database)),
      keptStructure_(parts_ != nullptr && parts_->structure) {
    numberFrom(database.handseed(), s_);
    if (keptStructure_) {
        s_.modelRecord = keptBlockRecord("*Model_Space");
    } else if (parts_ != nullptr) {
        fileTables();
        fileBlocks();
        userBlockRecords();
    }
    // Numbered past the largest handle, the seed comes round below the start;
    // a structure kept from the file needs only the database's next handle.
    const AcDbHandle next = database.handseed();
    hasHandles_ = !next.isNull() && (keptStructure_ || next < s_.seed);
}

std::string DxfWriter::text() {
    out_.clear();
    header();
    keptSection("CLASSES", parts_ != nullptr ? parts_->classes : kNoGroups);
    if (keptStructure_) {
        keptTables();
        keptBlocks();
    } else {
        tables();
        blocks();
    }
    entities();
    if (keptStructure_) {
        keptObjects();
    } else {
        objects();
    }
    if (parts_ != nullptr) {
        for (const DxfFileParts::Section& section : parts_->others) {
            keptSection(section.name, section.groups);
        }
    }
    group(0, "EOF");
    return std::move(out_);
}

bool DxfWriter::write(const host_file::Sink& sink) {
    sink_ = &sink;
    const std::string rest = text();
    sink_ = nullptr;
    return !refused_ && sink(rest.data(), rest.size());
}

// Groups

// Right-aligned in three columns, as other programs write codes. Each group
// begins here, so here a full piece goes to the sink.
void DxfWriter::code(int groupCode) {
    if (sink_ != nullptr && out_.size() >= kPieceBytes) {
        refused_ = refused_ || !(*sink_)(out_.data(), out_.size());
        out_.clear();
    }
    char line[16] = {' ', ' ', ' '};
    char* end = std::to_chars(line + 3, line + sizeof line - 1, groupCode).ptr;
    char* start = std::min(line + 3, end - 3);
    *end++ = '\n';
    out_.append(start, static_cast<size_t>(end - start));
}

void DxfWriter::group(int groupCode, const char* value) {
    code(groupCode);
    out_ += value;
    out_ += '\n';
}

// A kept value: as it is in UTF-8 or when it is ASCII, else in the code page.
// A line break goes as its escape: a line feed would end the value's line,
// and a carriage return that ended the value would be read again as part of
// the line end, so that a name such as a section's or a record's kind would
// change its meaning.
void DxfWriter::appendKept(std::string_view value) {
    const bool utf8File = version_ != AcDb::kDHL_1015;
    const bool asItIs = std::none_of(value.begin(), value.end(), [&](char c) {
        return c == '\r' || c == '\n' || (!utf8File && static_cast<unsigned char>(c) >= 0x80);
    });
    std::wstring text;
    if (asItIs || !utf8::decode(std::string(value), text)) {
        out_ += value;
    } else {
        dxf_text::append(out_, text.c_str(), utf8File ? dxf_text::kUtf8 : database_.dwgCodePage());
    }
}

void DxfWriter::keptGroup(int groupCode, std::string_view value) {
    code(groupCode);
    appendKept(value);
    out_ += '\n';
}

void DxfWriter::group(const DxfGroup& kept) {
    keptGroup(kept.code, kept.value);
}

void DxfWriter::group(int groupCode, const wchar_t* value) {
    code(groupCode);
    dxf_text::append(out_, value,
                     version_ == AcDb::kDHL_1015 ? database_.dwgCodePage() : dxf_text::kUtf8);
    out_ += '\n';
}

void DxfWriter::group(int groupCode, AcDbHandle handle) {
    wchar_t text[AcDbHandle::kTextLength];
    handle.getIntoAsciiBuffer(text, AcDbHandle::kTextLength);
    group(groupCode, text);
}

void DxfWriter::group(int groupCode, int value) {
    char digits[16];
    *std::to_chars(digits, digits + sizeof digits - 1, value).ptr = 0;
    group(groupCode, digits);
}

// The shortest text that reads back as the same double. A whole number of
// up to five digits is that text as it is (its exponent form is no shorter),
// and many coordinates are such numbers: written as an integer.
void DxfWriter::real(int groupCode, double value) {
    constexpr double kPlainWhole = 1e5;
    if (std::fabs(value) < kPlainWhole && value == std::trunc(value) &&
        !(value == 0.0 && std::signbit(value))) {
        group(groupCode, static_cast<int>(value));
        return;
    }
    char digits[32];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    *result.ptr = 0;
    group(groupCode, digits);
}

void DxfWriter::point(int groupCode, const double* xyz) {
    for (int axis = 0; axis < 3; ++axis) real(groupCode + 10 * axis, xyz[axis]);
}

void DxfWriter::beginSection(const char* name) {
    group(0, "SECTION");
    group(2, name);
}

void DxfWriter::endSection() {
    group(0, "ENDSEC");
}

void DxfWriter::beginTable(const char* name, AcDbHandle handle, int count) {
    group(0, "TABLE");
    group(2, name);
    group(5, handle);
    group(330, "0");
    group(100, "AcDbSymbolTable");
    group(70, count);
}

void DxfWriter::beginRecord(const char* kind, AcDbHandle handle, AcDbHandle owner,
                            const char* subclass) {
    group(0, kind);
    group(5, handle);
    group(330, owner);
    group(100, "AcDbSymbolTableRecord");
    group(100, subclass);
}

// Xdata, application by application, each from its 1001 group; the table
// of node codes says which kind of value each node holds.
void DxfWriter::xdataOf(const AcDbObject& object) {
    const ObjectXdata& xdata = DatabaseFile::xdata(object);
    for (int i = 0; i < xdata.numGroups(); ++i) {
        ObjectXdata::Nodes nodes = xdata.group(i);
        while (const resbuf* node = nodes.next()) xdataNode(*node);
    }
}

void DxfWriter::xdataNode(const resbuf& node) {
    using host_codes::Payload;
    switch (host_codes::payloadOf(node.restype)) {
        case Payload::kString:
            group(node.restype, node.resval.rstring != nullptr ? node.resval.rstring : L"");
            break;
        case Payload::kChunk: {
            static constexpr char kHex[] = "0123456789ABCDEF";
            std::string hex;
            for (int16_t i = 0; i < node.resval.rbinary.clen; ++i) {
                auto byte = static_cast<unsigned char>(node.resval.rbinary.buf[i]);
                hex += kHex[byte >> 4];
                hex += kHex[byte & 0xF];
            }
            group(node.restype, hex.c_str());
            break;
        }
        case Payload::kPoint:
            point(node.restype, node.resval.rpoint);
            break;
        case Payload::kReal:
            real(node.restype, node.resval.rreal);
            break;
        case Payload::kShort:
            group(node.restype, node.resval.rint);
            break;
        case Payload::kLong:
            group(node.restype, static_cast<int>(node.resval.rlong));
            break;
        case Payload::kOther:
            break;  // the object's xdata holds no such node
    }
}

// Sections

void DxfWriter::header() {
    beginSection("HEADER");
    group(9, "$ACADVER");
    group(1, version_ == AcDb::kDHL_1015 ? "AC1015" : "AC1032");
    group(9, "$DWGCODEPAGE");
    group(3, dxf_text::nameOf(database_.dwgCodePage()));
    group(9, "$HANDSEED");
    group(5, keptStructure_ ? database_.handseed() : s_.seed);
    if (parts_ != nullptr) {
        for (const DxfGroup& kept : parts_->header) group(kept);
    }
    endSection();
}

void DxfWriter::keptSection(const std::string& name, const std::vector<DxfGroup>& groups) {
    group(0, "SECTION");
    keptGroup(2, name);
    for (const DxfGroup& kept : groups) group(kept);
    endSection();
}

// The tables as the file gave them, in its order; the table of applications
// is the database's own.
void DxfWriter::keptTables() {
    beginSection("TABLES");
    bool open = false;
    for (int i = 0; i < database_.numObjects(); ++i) {
        const AcDbObject& object = *database_.objectOf(database_.objectIdAt(i));
        const DxfRecord* kept = DatabaseFile::record(object);
        const bool apps = &object == database_.regAppTable();
        const bool inTables = kept != nullptr && kept->section == DxfSection::kTables;
        const bool table = apps || (inTables && kept->kind == "TABLE");
        if (open && (table || (inTables && kept->outsideTable))) {
            group(0, "ENDTAB");
            open = false;
        }
        if (table) open = true;
        if (apps) {
            appIds();
            open = false;
        } else if (kept != nullptr && kept->section == DxfSection::kTables && !isRegApp(object)) {
            record(object);
        }
    }
    if (open) group(0, "ENDTAB");
    endSection();
}

void DxfWriter::keptBlocks() {
    beginSection("BLOCKS");
    for (int i = 0; i < database_.numObjects(); ++i) {
        const AcDbObject& object = *database_.objectOf(database_.objectIdAt(i));
        const DxfRecord* kept = DatabaseFile::record(object);
        if (kept != nullptr && kept->section == DxfSection::kBlocks) {
            record(object);
        }
    }
    endSection();
}

// The handle of the file's block record of that name (such as model space's,
// to own the entities made in memory); null when the file has none.
AcDbHandle DxfWriter::keptBlockRecord(const char* name) const {
    for (int i = 0; i < database_.numObjects(); ++i) {
        const AcDbObject& object = *database_.objectOf(database_.objectIdAt(i));
        const DxfRecord* kept = DatabaseFile::record(object);
        if (kept == nullptr || kept->kind != "BLOCK_RECORD") continue;
        for (const DxfKeptGroups::Group& g : kept->groups) {
            if (g.code == 2 && sameNameIgnoringCase(g.value, name)) {
                return object.objectHandle();
            }
        }
    }
    return AcDbHandle();
}

// Without a structure from the file: the file's table heads and records by
// kind, in the order the kinds first come.
void DxfWriter::fileTables() {
    // The first table of each kind, by its place in fileTables_.
    std::unordered_map<std::string, size_t> firstOfKind;
    for (int i = 0; i < database_.numObjects(); ++i) {
        const AcDbObject& object = *database_.objectOf(database_.objectIdAt(i));
        const DxfRecord* kept = DatabaseFile::record(object);
        if (kept == nullptr || kept->section != DxfSection::kTables || isRegApp(object)) continue;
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
DxfWriter::FileTable DxfWriter::takeTable(const char* kind) {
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
void DxfWriter::table(const char* kind, AcDbHandle handle, const std::vector<std::string>& names,
                      MadeUp madeUp) {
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

void DxfWriter::tables() {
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
void DxfWriter::otherTables() {
    for (FileTable& file : fileTables_) {
        if (file.taken) continue;
        file.taken = true;
        if (file.head != nullptr) record(*file.head);
        for (const AcDbObject* record : file.records) this->record(*record);
        if (file.head != nullptr) group(0, "ENDTAB");
    }
}

void DxfWriter::lineTypes() {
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

// The database's own table and records, under their handles, with their
// xdata. The table or a record read from a file with subclass markers is
// written as the file had it (its flags too), with the database's count of
// records and name; one read from a file without them (release 12) gets the
// groups that this release's records begin with, then its own.
void DxfWriter::appIds() {
    const AcDbRegAppTable& table = *database_.regAppTable();
    const DxfRecord* head = DatabaseFile::record(table);
    if (head != nullptr && hasSubclassMarker(*head)) {
        record(table);
    } else {
        beginTable("APPID", table.objectHandle(), table.numRecords());
        for (const DxfKeptGroups::Group& own : head != nullptr ? head->groups : kNoKeptGroups) {
            if (own.code != 2) keptGroup(own.code, own.value);  // its name is APPID
        }
        xdataOf(table);
    }
    for (const AcDbObjectId& id : table.recordIds()) {
        const auto& record = static_cast<const AcDbRegAppTableRecord&>(*database_.objectOf(id));
        const DxfRecord* kept = DatabaseFile::record(record);
        if (kept != nullptr && hasSubclassMarker(*kept)) {
            this->record(record);
            continue;
        }
        beginRecord("APPID", record.objectHandle(), table.objectHandle(), "AcDbRegAppTableRecord");
        group(2, record.name());
        const DxfKeptGroups& own = kept != nullptr ? kept->groups : kNoKeptGroups;
        if (!hasGroup(own, 70)) group(70, 0);
        for (const DxfKeptGroups::Group& g : own) keptGroup(g.code, g.value);
        xdataOf(record);
    }
    group(0, "ENDTAB");
}

// The group of the table of applications or one of its records that the
// database holds: the table's count of records, the record's name.
void DxfWriter::appGroup(const AcDbObject& object) {
    const AcDbRegAppTable& table = *database_.regAppTable();
    if (&object == &table) {
        group(70, table.numRecords());
    } else {
        group(2, static_cast<const AcDbRegAppTableRecord&>(object).name());
    }
}

// The file's block records of model and paper space stand for the made-up
// ones, under the file's handles, so that the made-up blocks and layouts name
// them. Each of the file's other blocks that the file gives no record gets
// one.
void DxfWriter::blockRecords() {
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
void DxfWriter::fileBlocks() {
    SpaceBlock* space = nullptr;  // the file's block of model or paper space being read
    for (int i = 0; i < database_.numObjects(); ++i) {
        const AcDbObject& object = *database_.objectOf(database_.objectIdAt(i));
        const DxfRecord* kept = DatabaseFile::record(object);
        if (kept == nullptr || kept->section != DxfSection::kBlocks) continue;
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
void DxfWriter::userBlockRecords() {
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

// In a save that makes up the structure, the owner of a kept entity written,
// in the file's order, in a block or space that space owns: space, or for the
// vertices, attributes and end of sequence after a polyline or an insert,
// that entity. Null (the file's owner, if any, is kept) otherwise.
AcDbHandle DxfWriter::entityOwner(const AcDbObject& entity, AcDbHandle space) {
    if (keptStructure_) return AcDbHandle();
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

// The handle of the block record that owns the block of that name; null for
// a name no block record has.
AcDbHandle DxfWriter::blockRecordNamed(const std::string& name) const {
    auto found = blockRecords_.find(folded(name));
    return found != blockRecords_.end() ? found->second : AcDbHandle();
}

void DxfWriter::blocks() {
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
        record(*object, nullptr, begins || ends ? owner : entityOwner(*object, owner));
        if (ends) owner = AcDbHandle();
    }
    endSection();
}

void DxfWriter::block(const wchar_t* name, AcDbHandle begin, AcDbHandle end, AcDbHandle record,
                      const SpaceBlock& file) {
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
        this->record(*object, nullptr, entityOwner(*object, record));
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

// The entities of the file, and those made in memory, in the order added;
// those of a file without the structure owned by their space.
void DxfWriter::entities() {
    beginSection("ENTITIES");
    sequence_ = AcDbHandle();
    for (int i = 0; i < database_.numObjects(); ++i) {
        const AcDbObject& object = *database_.objectOf(database_.objectIdAt(i));
        const DxfRecord* kept = DatabaseFile::record(object);
        if (kept != nullptr) {
            if (kept->section != DxfSection::kEntities) continue;
            const AcDbHandle space = keptStructure_        ? AcDbHandle()
                                     : inPaperSpace(*kept) ? s_.paperRecord
                                                           : s_.modelRecord;
            record(object, nullptr, entityOwner(object, space));
        } else if (isEntity(object)) {
            newEntity(object, s_.modelRecord);
        }
    }
    endSection();
}

// An entity made in memory, in model space: a modelled kind with its
// geometry, any other as a point at the origin.
void DxfWriter::newEntity(const AcDbObject& entity, AcDbHandle owner) {
    const DxfEntities::Kind* kind = DxfEntities::of(entity);
    group(0, kind != nullptr ? kind->name : "POINT");
    group(5, entity.objectHandle());
    group(330, owner);
    group(100, "AcDbEntity");
    group(8, "0");
    group(100, kind != nullptr ? kind->subclass : "AcDbPoint");
    if (kind != nullptr) {
        ownGroups(entity, *kind);
    } else {
        point(10, kOrigin);
    }
    xdataOf(entity);
}

void DxfWriter::ownGroups(const AcDbObject& entity, const DxfEntities::Kind& kind) {
    DxfEntities::Values values;
    kind.get(static_cast<const AcDbEntity&>(entity), values);
    for (int own : kind.codes) {
        if (own == 0) break;
        if (DxfEntities::isPointCode(own)) {
            const AcGePoint3d& p = values.points[own - 10];
            const double xyz[3] = {p.x, p.y, p.z};
            point(own, xyz);
        } else if (own == 1) {
            group(own, values.text.c_str());
        } else {
            real(own, values.real);
        }
    }
}

// An object read from a file, as the file had it: its handle and the
// modelled class's own groups where the file had them, then the entries named
// (for the root dictionary), then its xdata. A record whose file gave it no
// owner gets owner (if not null) after its handle.
void DxfWriter::record(const AcDbObject& object, const std::vector<const AcDbObject*>* named,
                       AcDbHandle owner) {
    const DxfRecord& kept = *DatabaseFile::record(object);
    const DxfEntities::Kind* kind = DxfEntities::of(object);
    const bool app = isRegApp(object);
    keptGroup(0, kept.kind);
    if (!owner.isNull() && givesOwner(kept)) owner = AcDbHandle();
    auto next = kept.groups.begin();
    for (size_t i = 0; i <= kept.groups.size(); ++i, ++next) {
        if (i == kept.handleAt) group(kept.handleCode, object.objectHandle());
        if (i == kept.handleAt && !owner.isNull()) group(330, owner);
        if (kind != nullptr && i == kept.ownAt) ownGroups(object, *kind);
        if (app && i == kept.ownAt) appGroup(object);
        if (i == kept.groups.size()) break;
        const DxfKeptGroups::Group g = *next;
        keptGroup(g.code, g.value);
    }
    if (named != nullptr) entries(*named);
    xdataOf(object);
}

// An object made in memory: an empty record that the root dictionary names.
void DxfWriter::xrecord(const AcDbObject& object, AcDbHandle owner) {
    group(0, "XRECORD");
    group(5, object.objectHandle());
    group(330, owner);
    group(100, "AcDbXrecord");
    group(280, 1);
    xdataOf(object);
}

void DxfWriter::entries(const std::vector<const AcDbObject*>& named) {
    for (const AcDbObject* object : named) {
        group(3, object->objectHandle());
        group(350, object->objectHandle());
    }
}

// The objects the root dictionary names beside the structure: those made in
// memory and, without a structure from the file, those the file had.
std::vector<const AcDbObject*> DxfWriter::namedByRoot() const {
    std::vector<const AcDbObject*> named;
    for (int i = 0; i < database_.numObjects(); ++i) {
        const AcDbObject& object = *database_.objectOf(database_.objectIdAt(i));
        const DxfRecord* kept = DatabaseFile::record(object);
        if (kept != nullptr ? keptStructure_ || kept->section != DxfSection::kObjects
                            : isEntity(object) || isRegApp(object)) {
            continue;
        }
        named.push_back(&object);
    }
    return named;
}

// The objects as the file gave them, the first its root dictionary, which
// also names the objects made in memory.
void DxfWriter::keptObjects() {
    beginSection("OBJECTS");
    const std::vector<const AcDbObject*> named = namedByRoot();
    AcDbHandle root;
    for (int i = 0; i < database_.numObjects(); ++i) {
        const AcDbObject& object = *database_.objectOf(database_.objectIdAt(i));
        const DxfRecord* kept = DatabaseFile::record(object);
        if (kept == nullptr || kept->section != DxfSection::kObjects) continue;
        record(object, root.isNull() ? &named : nullptr);
        if (root.isNull()) root = object.objectHandle();
    }
    for (const AcDbObject* object : named) xrecord(*object, root);
    endSection();
}

// A dictionary's own groups, up to its entries; a null owner is written as 0.
void DxfWriter::beginDictionary(AcDbHandle handle, AcDbHandle owner) {
    group(0, "DICTIONARY");
    group(5, handle);
    group(330, owner);
    group(100, "AcDbDictionary");
    group(281, 1);
}

// The root dictionary, which names every other object of the database by its
// handle: those made in memory as empty records, those of a file as it had
// them.
void DxfWriter::objects() {
    beginSection("OBJECTS");
    beginDictionary(s_.rootDictionary, AcDbHandle());
    group(3, "ACAD_GROUP");
    group(350, s_.groupDictionary);
    group(3, "ACAD_LAYOUT");
    group(350, s_.layoutDictionary);
    const std::vector<const AcDbObject*> records = namedByRoot();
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

void DxfWriter::layout(const wchar_t* name, AcDbHandle handle, AcDbHandle record, int order) {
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
