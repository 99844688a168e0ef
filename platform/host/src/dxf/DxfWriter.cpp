#include "DxfWriter.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string_view>

#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcDbRegAppTable.h"
#include "AcDbRegAppTableRecord.h"
#include "DatabaseFile.h"
#include "DxfNumber.h"
#include "DxfReader.h"
#include "DxfRecord.h"
#include "DxfText.h"
#include "DxfTextBuffer.h"
#include "HostCodes.h"
#include "HostLimits.h"
#include "ObjectXdata.h"
#include "Utf8.h"

namespace {

// The most bytes of a code's line and of an integer's, its line end included.
constexpr size_t kMostCodeBytes = 16;
constexpr size_t kMostIntegerBytes = 16;
// Texts of up to this many characters, nearly all, are measured as they are
// written.
constexpr size_t kShortText = 64;

// What a database made in memory has of a file: nothing.
const DxfFileParts kNoParts;
const DxfKeptGroups kNoKeptGroups;

// A code's line: right-aligned in three columns, as other programs write
// codes.
char* putCodeLine(char* at, int code) {
    char line[kMostCodeBytes] = {' ', ' ', ' '};
    char* end = std::to_chars(line + 3, line + sizeof line - 1, code).ptr;
    const char* start = std::min(line + 3, end - 3);
    *end++ = '\n';
    const auto length = static_cast<size_t>(end - start);
    std::memcpy(at, start, length);
    return at + length;
}

// The lines of the codes up to the last of xdata, which nearly every group
// has, made when the module is built.
class CodeLines {
  public:
    static constexpr int kCodes = host_limits::kLastXdataCode + 1;
    static constexpr size_t kLineBytes = 8;  // four digits and a line end, and its length

    constexpr CodeLines() : lines_() {
        for (int code = 0; code < kCodes; ++code) {
            char* line = lines_[code];
            const int digits = code >= 1000 ? 4 : 3;
            line[digits] = '\n';
            line[kLineBytes - 1] = static_cast<char>(digits + 1);
            // The last column holds a digit even for code 0.
            int rest = code;
            for (int column = digits - 1; column >= 0; --column, rest /= 10) {
                const bool digit = rest != 0 || column == digits - 1;
                line[column] = digit ? static_cast<char>('0' + rest % 10) : ' ';
            }
        }
    }

    // Writes code's line at at, which has room for kLineBytes; returns its end.
    char* put(char* at, int code) const {
        if (static_cast<unsigned>(code) >= static_cast<unsigned>(kCodes)) {
            return putCodeLine(at, code);
        }
        std::memcpy(at, lines_[code], kLineBytes);
        return at + lines_[code][kLineBytes - 1];
    }

  private:
    char lines_[kCodes][kLineBytes];
};

constexpr CodeLines kCodeLines;
static_assert(CodeLines::kLineBytes <= kMostCodeBytes, "a tabled line fits the room of a code");

bool isEntity(const AcDbObject& object) {
    return object.isKindOf(AcDbEntity::desc());
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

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

// Whether a kept record names its owner: a 330 group among its common
// groups, those before its first subclass marker.
bool givesOwner(const DxfRecord& kept) {
    for (const DxfKeptGroups::Group& g : kept.groups) {
        if (g.code == 100) return false;
        if (g.code == 330) return true;
    }
    return false;
}

}  // namespace

DxfWriter::DxfWriter(const AcDbDatabase& database, AcDb::DwgVersion version)
    : database_(database),
      parts_(DatabaseFile::fileParts(database) != nullptr ? *DatabaseFile::fileParts(database)
                                                          : kNoParts),
      objects_(inOrder(database)),
      version_(version) {}

// The database's objects in order, each looked up by its id once, with their
// records: a save goes through them section by section.
std::vector<DxfWriter::Listed> DxfWriter::inOrder(const AcDbDatabase& database) {
    std::vector<DxfWriter::Listed> objects(static_cast<size_t>(database.numObjects()));
    for (size_t i = 0; i < objects.size(); ++i) {
        const AcDbObject* object = database.objectOf(database.objectIdAt(static_cast<int>(i)));
        const DxfRecord* kept = DatabaseFile::record(*object);
        objects[i] = {object, kept, kept != nullptr ? kept->section : DxfSection::kEntities};
    }
    return objects;
}

bool DxfWriter::isRegApp(const AcDbObject& object) {
    return object.isKindOf(AcDbRegAppTable::desc()) ||
           object.isKindOf(AcDbRegAppTableRecord::desc());
}

bool DxfWriter::sameNameIgnoringCase(std::string_view a, const char* b) {
    return std::equal(a.begin(), a.end(), b, b + std::char_traits<char>::length(b),
                      [](char x, char y) { return lower(x) == lower(y); });
}

DxfWriter::~DxfWriter() = default;

bool DxfWriter::write(const host_file::Sink& sink) {
    out_ = std::make_unique<DxfTextBuffer>(sink);
    tooLong_ = false;
    header();
    keptSection("CLASSES", parts_.classes);
    tables();
    blocks();
    entities();
    objects();
    for (const DxfFileParts::Section& section : parts_.others) {
        keptSection(section.name, section.groups);
    }
    group(0, "EOF");
    const bool written = !tooLong_ && out_->finish();
    out_.reset();
    return written;
}

// Writes the code's line of a group, with room after it for valueBytes, and
// returns where the value goes; the caller claims both. Each group begins
// here, so here a full piece goes to the sink.
inline char* DxfWriter::codeLine(int groupCode, size_t valueBytes) {
    out_->beginGroup();
    return kCodeLines.put(out_->room(kMostCodeBytes + valueBytes), groupCode);
}

void DxfWriter::plainGroup(int groupCode, std::string_view value) {
    char* at = codeLine(groupCode, value.size() + 1);
    std::memcpy(at, value.data(), value.size());
    at[value.size()] = '\n';
    out_->claim(at + value.size() + 1);
}

// Plain ASCII goes straight to the file, a short text (as nearly all are)
// measured as it goes; the code's line is claimed before any other text.
void DxfWriter::textGroup(int groupCode, const wchar_t* value, unsigned codePage) {
    if (value == nullptr) value = L"";
    char* at = codeLine(groupCode, kShortText + 1);
    const size_t length = dxf_text::putPlainAscii(value, kShortText, at);
    if (length != dxf_text::kNotPlain && (length < kShortText || value[kShortText] == 0)) {
        at[length] = '\n';
        out_->claim(at + length + 1);
        return;
    }
    out_->claim(at);
    otherText(value, codePage);
}

// A long text is measured first, as the room may grow for it; text that is
// not plain ASCII is made in a string of its own. Every text longer than a
// short one comes here, so here a line longer than the reader takes is found.
void DxfWriter::otherText(const wchar_t* value, unsigned codePage) {
    const size_t length = std::wcslen(value);
    char* at = out_->room(length + 1);
    if (dxf_text::putPlainAscii(value, length, at) == length) {
        at[length] = '\n';
        out_->claim(at + length + 1);
        if (length > DxfReader::kMaxLineBytes) tooLong_ = true;
        return;
    }
    made_.clear();
    dxf_text::append(made_, value, codePage);
    if (made_.size() > DxfReader::kMaxLineBytes) tooLong_ = true;
    made_ += '\n';
    out_->append(made_);
}

void DxfWriter::group(int groupCode, const char* value) {
    plainGroup(groupCode, value);
}

// A kept value: as it is in UTF-8 or when it is ASCII, else in the code page.
// A line break goes as its escape: a line feed would end the value's line,
// and a carriage return that ended the value would be read again as part of
// the line end, so that a name such as a section's or a record's kind would
// change its meaning.
void DxfWriter::keptGroup(int groupCode, std::string_view value) {
    const bool utf8File = version_ != AcDb::kDHL_1015;
    const bool asItIs = std::none_of(value.begin(), value.end(), [&](char c) {
        return c == '\r' || c == '\n' || (!utf8File && static_cast<unsigned char>(c) >= 0x80);
    });
    std::wstring text;
    if (asItIs || !utf8::decode(std::string(value), text)) {
        plainGroup(groupCode, value);
    } else {
        textGroup(groupCode, text.c_str(), textCodePage());
    }
}

void DxfWriter::group(const DxfGroup& kept) {
    keptGroup(kept.code, kept.value);
}

unsigned DxfWriter::textCodePage() const {
    return version_ == AcDb::kDHL_1015 ? database_.dwgCodePage() : dxf_text::kUtf8;
}

void DxfWriter::group(int groupCode, const wchar_t* value) {
    textGroup(groupCode, value, textCodePage());
}

void DxfWriter::group(int groupCode, AcDbHandle handle) {
    wchar_t text[AcDbHandle::kTextLength];
    handle.getIntoAsciiBuffer(text, AcDbHandle::kTextLength);
    group(groupCode, text);
}

void DxfWriter::group(int groupCode, int value) {
    char* at = codeLine(groupCode, kMostIntegerBytes);
    char* end = std::to_chars(at, at + kMostIntegerBytes - 1, value).ptr;
    *end++ = '\n';
    out_->claim(end);
}

// The shortest text that reads back as the same double.
void DxfWriter::real(int groupCode, double value) {
    char* end = dxf_number::putReal(codeLine(groupCode, dxf_number::kMostRealBytes + 1), value);
    *end++ = '\n';
    out_->claim(end);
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
        std::string_view narrow;
        while (const resbuf* node = nodes.nextKept(narrow)) {
            if (narrow.data() != nullptr) {
                narrowText(node->restype, narrow);
            } else {
                xdataNode(*node);
            }
        }
    }
}

// A string kept a byte a character, each below U+0100: plain ASCII as its
// bytes, as nearly all are; any other widened and written as a text is, so
// that it goes into the file's encoding (and stops at a NUL) the same way.
void DxfWriter::narrowText(int groupCode, std::string_view bytes) {
    char* at = codeLine(groupCode, bytes.size() + 1);
    if (dxf_text::putPlainBytes(bytes, at)) {
        at[bytes.size()] = '\n';
        out_->claim(at + bytes.size() + 1);
        return;
    }
    out_->claim(at);
    widenedText(bytes);
}

void DxfWriter::widenedText(std::string_view bytes) {
    wchar_t wide[XdataBlock::kMostNarrow + 1];
    const size_t length = std::min(bytes.size(), XdataBlock::kMostNarrow);
    const auto* narrow = reinterpret_cast<const unsigned char*>(bytes.data());
    std::copy(narrow, narrow + length, wide);
    wide[length] = L'\0';
    otherText(wide, textCodePage());
}

void DxfWriter::xdataNode(const resbuf& node) {
    using host_codes::Payload;
    switch (host_codes::payloadOf(node.restype)) {
        case Payload::kString:
            group(node.restype, node.resval.rstring != nullptr ? node.resval.rstring : L"");
            break;
        case Payload::kChunk:
            chunk(node.restype, node.resval.rbinary);
            break;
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

// A chunk's bytes in hexadecimal, two digits a byte.
void DxfWriter::chunk(int groupCode, const ads_binary& bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const size_t count = bytes.clen > 0 ? static_cast<size_t>(bytes.clen) : 0;
    char* at = codeLine(groupCode, 2 * count + 1);
    for (size_t i = 0; i < count; ++i) {
        const auto byte = static_cast<unsigned char>(bytes.buf[i]);
        *at++ = kHex[byte >> 4];
        *at++ = kHex[byte & 0xF];
    }
    *at++ = '\n';
    out_->claim(at);
}

void DxfWriter::header() {
    beginSection("HEADER");
    group(9, "$ACADVER");
    group(1, version_ == AcDb::kDHL_1015 ? "AC1015" : "AC1032");
    group(9, "$DWGCODEPAGE");
    group(3, dxf_text::nameOf(database_.dwgCodePage()));
    group(9, "$HANDSEED");
    group(5, seed_);
    for (const DxfGroup& kept : parts_.header) group(kept);
    endSection();
}

void DxfWriter::keptSection(const std::string& name, const std::vector<DxfGroup>& groups) {
    group(0, "SECTION");
    keptGroup(2, name);
    for (const DxfGroup& kept : groups) group(kept);
    endSection();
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

// The entities of the file, and those made in memory, in the order added.
void DxfWriter::entities() {
    beginSection("ENTITIES");
    for (const Listed& each : objects_) {
        const AcDbObject& object = *each.object;
        const DxfRecord* kept = each.kept;
        if (kept != nullptr) {
            if (each.section != DxfSection::kEntities) continue;
            record(object, nullptr, entityOwner(object, *kept));
        } else if (isEntity(object)) {
            newEntity(object, modelRecord_);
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

std::vector<const AcDbObject*> DxfWriter::namedByRoot(bool fileObjects) const {
    std::vector<const AcDbObject*> named;
    for (const Listed& each : objects_) {
        const AcDbObject& object = *each.object;
        const DxfRecord* kept = each.kept;
        if (kept != nullptr ? !fileObjects || each.section != DxfSection::kObjects
                            : isEntity(object) || isRegApp(object)) {
            continue;
        }
        named.push_back(&object);
    }
    return named;
}
