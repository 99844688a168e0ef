#include "DxfWriter.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string_view>

#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcDbRegAppTable.h"
#include "AcDbRegAppTableRecord.h"
#include "DatabaseFile.h"
#include "DxfBinarySink.h"
#include "DxfGroupWriter.h"
#include "DxfParallelText.h"
#include "DxfRecord.h"
#include "DxfText.h"
#include "DxfTextBuffer.h"

namespace {

// What a database made in memory has of a file: nothing.
const DxfFileParts kNoParts;
const DxfKeptGroups kNoKeptGroups;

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
        const AcDbObject* object = &DatabaseFile::objectAt(database, i);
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
    return writeTo(sink, nullptr);
}

bool DxfWriter::write(DxfBinarySink& binary) {
    const host_file::Sink sink = std::ref(binary);
    return writeTo(sink, &binary);
}

bool DxfWriter::writeTo(const host_file::Sink& sink, DxfBinarySink* binary) {
    binary_ = binary;
    out_ = std::make_unique<DxfTextBuffer>(sink);
    groups_ = std::make_unique<DxfGroupWriter>(*out_, version_, textCodePage());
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
    if (groups_->tooLong()) tooLong_ = true;
    const bool written = !tooLong_ && out_->finish();
    groups_.reset();
    out_.reset();
    return written;
}

void DxfWriter::group(int groupCode, const char* value) {
    groups_->group(groupCode, value);
}

void DxfWriter::group(const DxfGroup& kept) {
    groups_->group(kept);
}

void DxfWriter::group(int groupCode, const wchar_t* value) {
    groups_->group(groupCode, value);
}

void DxfWriter::group(int groupCode, AcDbHandle handle) {
    groups_->group(groupCode, handle);
}

void DxfWriter::group(int groupCode, int value) {
    groups_->group(groupCode, value);
}

void DxfWriter::real(int groupCode, double value) {
    groups_->real(groupCode, value);
}

void DxfWriter::point(int groupCode, const double* xyz) {
    groups_->point(groupCode, xyz);
}

void DxfWriter::keptGroup(int groupCode, std::string_view value) {
    groups_->keptGroup(groupCode, value);
}

void DxfWriter::xdataOf(const AcDbObject& object) {
    groups_->xdataOf(object);
}

unsigned DxfWriter::textCodePage() const {
    return version_ == AcDb::kDHL_1015 ? database_.dwgCodePage() : dxf_text::kUtf8;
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
void DxfWriter::appGroup(DxfGroupWriter& to, const AcDbObject& object) const {
    const AcDbRegAppTable& table = *database_.regAppTable();
    if (&object == &table) {
        to.group(70, table.numRecords());
    } else {
        to.group(2, static_cast<const AcDbRegAppTableRecord&>(object).name());
    }
}

// The entities of the file, and those made in memory, in the order added; a
// drawing of many is made in runs on a few threads.
void DxfWriter::entities() {
    beginSection("ENTITIES");
    constexpr size_t kRun = DxfParallelText::kRunRecords;
    const std::vector<Entity> listed = listEntities();
    const size_t runs = (listed.size() + kRun - 1) / kRun;
    const unsigned threads = DxfParallelText::threadsFor(runs);
    if (threads == 0) {
        for (const Entity& each : listed) entity(*groups_, each);
    } else {
        const auto run = [&](size_t index, DxfGroupWriter& to) {
            const size_t end = std::min(listed.size(), (index + 1) * kRun);
            for (size_t i = index * kRun; i < end; ++i) entity(to, listed[i]);
        };
        if (DxfParallelText::write(runs, threads, *out_, version_, textCodePage(), run, binary_)) {
            tooLong_ = true;
        }
    }
    endSection();
}

std::vector<DxfWriter::Entity> DxfWriter::listEntities() {
    std::vector<Entity> listed;
    listed.reserve(objects_.size());
    for (const Listed& each : objects_) {
        if (each.kept != nullptr) {
            if (each.section != DxfSection::kEntities) continue;
            listed.push_back({&each, entityOwner(*each.object, *each.kept)});
        } else if (isEntity(*each.object)) {
            listed.push_back({&each, modelRecord_});
        }
    }
    return listed;
}

void DxfWriter::entity(DxfGroupWriter& to, const Entity& entity) const {
    if (entity.listed->kept != nullptr) {
        record(to, *entity.listed->object, nullptr, entity.owner);
    } else {
        newEntity(to, *entity.listed->object, entity.owner);
    }
}

// An entity made in memory, in model space: a modelled kind with its
// geometry, any other as a point at the origin.
void DxfWriter::newEntity(DxfGroupWriter& to, const AcDbObject& entity, AcDbHandle owner) const {
    const DxfEntities::Kind* kind = DxfEntities::of(entity);
    to.group(0, kind != nullptr ? kind->name : "POINT");
    to.group(5, entity.objectHandle());
    to.group(330, owner);
    to.group(100, "AcDbEntity");
    to.group(8, "0");
    to.group(100, kind != nullptr ? kind->subclass : "AcDbPoint");
    if (kind != nullptr) {
        ownGroups(to, entity, *kind);
    } else {
        to.point(10, kOrigin);
    }
    to.xdataOf(entity);
}

void DxfWriter::ownGroups(DxfGroupWriter& to, const AcDbObject& entity,
                          const DxfEntities::Kind& kind) {
    DxfEntities::Values values;
    kind.get(static_cast<const AcDbEntity&>(entity), values);
    for (int own : kind.codes) {
        if (own == 0) break;
        if (DxfEntities::isPointCode(own)) {
            const AcGePoint3d& p = values.points[own - 10];
            const double xyz[3] = {p.x, p.y, p.z};
            to.point(own, xyz);
        } else if (own == 1) {
            to.group(own, values.text.c_str());
        } else {
            to.real(own, values.real);
        }
    }
}

// An object read from a file, as the file had it: its handle and the
// modelled class's own groups where the file had them, then the entries named
// (for the root dictionary), then its xdata. A record whose file gave it no
// owner gets owner (if not null) after its handle.
void DxfWriter::record(DxfGroupWriter& to, const AcDbObject& object,
                       const std::vector<const AcDbObject*>* named, AcDbHandle owner) const {
    const DxfRecord& kept = *DatabaseFile::record(object);
    const DxfEntities::Kind* kind = DxfEntities::of(object);
    const bool app = isRegApp(object);
    to.keptGroup(0, kept.kind);
    if (!owner.isNull() && givesOwner(kept)) owner = AcDbHandle();
    auto next = kept.groups.begin();
    for (size_t i = 0; i <= kept.groups.size(); ++i, ++next) {
        if (i == kept.handleAt) to.group(kept.handleCode, object.objectHandle());
        if (i == kept.handleAt && !owner.isNull()) to.group(330, owner);
        if (kind != nullptr && i == kept.ownAt) ownGroups(to, object, *kind);
        if (app && i == kept.ownAt) appGroup(to, object);
        if (i == kept.groups.size()) break;
        const DxfKeptGroups::Group g = *next;
        to.keptGroup(g.code, g.value);
    }
    if (named != nullptr) entries(to, *named);
    to.xdataOf(object);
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

void DxfWriter::entries(DxfGroupWriter& to, const std::vector<const AcDbObject*>& named) const {
    for (const AcDbObject* object : named) {
        to.group(3, object->objectHandle());
        to.group(350, object->objectHandle());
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
