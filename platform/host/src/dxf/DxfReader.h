#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "AcDbDatabase.h"
#include "AcadErrorStatus.h"
#include "DxfBinary.h"
#include "DxfEntities.h"
#include "DxfRecord.h"
#include "DxfXdataGroups.h"
#include "XdataBlock.h"
#include "resbuf.h"

class AcDbObject;
class DatabaseBuilder;
class ObjectXdata;

// Reads the text of an ASCII DXF file into a database that holds nothing yet:
// every record of its tables, blocks, entities and objects under its handle,
// with its xdata node for node, as the file has it. The table of applications
// and its records, and the entity kinds the host models, become objects of
// their classes; every other record is kept as its groups, and so are the
// header and the sections not known here, to be written back unchanged.
//
// Every check is made before the database gets anything: a file that fails
// leaves the database empty, and message names the line at fault (or, for a
// text made of a binary file, where the line's bytes are in that file).
//
// The reader passes over the text twice, splitting it into groups, then
// making the objects; progress (if it is not empty) is told how far it has
// come in bytes of both passes.
class DxfReader {
  public:
    // places, when not null, tells where the lines of bytes, made of a binary
    // file by dxf_binary::toText, are in that file.
    DxfReader(std::string_view bytes, std::wstring& message,
              const AcDbDatabase::DxfInProgress& progress,
              const dxf_binary::Places* places = nullptr);

    // letGo is told, as the objects are made, an offset in the text before
    // which the read reads nothing more, so that the memory of those bytes
    // may be given back while the database grows.
    void letGoAsRead(std::function<void(size_t offset)> letGo) { letGo_ = std::move(letGo); }

    // eOk, or eBadDxfFile (message says why), eUserBreak (progress stopped
    // the read), or eOutOfMemory.
    Acad::ErrorStatus read(DatabaseBuilder& database);

    // Longest line accepted, in bytes, and largest file: a larger one is
    // refused before it is read, so that the reader's offsets fit 32 bits.
    static constexpr size_t kMaxLineBytes = UINT16_MAX;
    static constexpr size_t kMaxFileBytes = UINT32_MAX;

  private:
    // The i-th group's code is on line 2i + 1 (lineOf). Its value is a line
    // of the text, at most kMaxLineBytes long, kept as where it starts in the
    // text and its length: a file has millions of groups, and a group takes
    // eight bytes so. A code fits 16 bits, as in a binary drawing file.
    struct Group {
        uint32_t offset;
        uint16_t size;
        int16_t code;
    };
    std::string_view valueOf(const Group& group) const {
        return {bytes_.data() + group.offset, group.size};
    }
    // One record: a 0 group and the groups up to the next one.
    struct Record {
        size_t first;
        size_t end;
    };
    enum class Role { kAppTable, kAppId, kRecord };
    struct Item {
        Role role;
        DxfSection section;
        Record record;
        unsigned long long handle;  // 0 when the file gives none
        size_t handleGroup;         // the index of its group, 0 when none
        bool outsideTable;          // in TABLES, after an ENDTAB or before any TABLE
    };

    static constexpr int kPasses = 2;
    // Whether the read goes on, having come to offset, a byte of the text, in
    // pass 0 or 1; a comparison until the next report is due.
    bool advanced(int pass, size_t offset) {
        const uint64_t done = static_cast<uint64_t>(pass) * bytes_.size() + offset;
        return done < nextReport_ || report(done);
    }
    bool report(uint64_t done);
    bool nextPiece(size_t at, size_t& stop);
    bool looksBinary() const;
    bool split();
    size_t prepareGroups(size_t first);
    void noteRecord(std::string_view value);
    // The line of a group's code, from 1; group is one of groups_.
    size_t lineOf(const Group& group) const;
    // A line of the text, as a message names it.
    std::wstring place(size_t line) const;
    bool fail(size_t line, const std::wstring& why);
    // A section of the text: its name and its groups, after its name's.
    struct Section {
        std::string_view name;
        size_t first, end;
    };
    bool sections();
    bool findSections(std::vector<Section>& found);
    bool section(const Section& s);
    bool header(size_t first, size_t end);
    bool keptHeader(size_t first, size_t end);
    bool kept(size_t first, size_t end, std::vector<DxfGroup>& groups);
    bool tables(size_t first, size_t end);
    bool items(size_t first, size_t end, DxfSection section);
    bool add(Role role, DxfSection section, const Record& record, bool outsideTable = false);
    size_t xdataStart(const Record& record) const;
    std::vector<Record> recordsOf(size_t first, size_t end) const;
    // How many records ahead of the one being read prefetch asks for one.
    static constexpr size_t kAhead = 8;
    void prefetch(const Record& record) const;
    bool decode(const Group& group, std::wstring& text);
    bool decode(std::string_view bytes, size_t line, std::wstring& text);
    bool keptValue(const Group& group, std::string_view& value);
    bool nameOf(std::string_view bytes, size_t line, std::string& name);
    bool real(size_t at, double& value);
    bool ownValues(const Record& record, const DxfEntities::Kind& kind, DxfEntities::Values& values,
                   std::vector<size_t>& taken);
    bool appOf(const Item& item, std::unique_ptr<AcDbObject>& object, std::vector<size_t>& taken);
    bool recordOf(const Item& item, std::unique_ptr<AcDbObject>& object);
    Acad::ErrorStatus xdataOf(const Record& record, ObjectXdata& xdata);
    bool xdataNode(size_t& at, size_t end, resbuf& node);
    bool packNode(size_t& at, size_t end);
    Acad::ErrorStatus fill(DatabaseBuilder& database);
    bool addAppTable(DatabaseBuilder& database, unsigned long long& next);
    Acad::ErrorStatus addItems(DatabaseBuilder& database, unsigned long long& next);
    bool addAcad(DatabaseBuilder& database, unsigned long long& next);
    void letGoBefore(size_t group);
    unsigned long long highestKeptHandle() const;

    const std::string_view bytes_;
    std::wstring& message_;
    const AcDbDatabase::DxfInProgress& progress_;
    const dxf_binary::Places* places_;
    // How far the read is to come before progress is next told; never, when
    // there is no progress to tell.
    uint64_t nextReport_;
    std::function<void(size_t)> letGo_;
    // The text's offset at which letGoBefore is next due, and its step.
    size_t nextLetGo_ = 0;
    static constexpr size_t kLetGoStep = size_t{1} << 20;
    bool stopped_ = false;
    std::vector<Group> groups_;
    // The index of every 0 group, and of those among them that begin or end
    // a section (SECTION, ENDSEC, EOF).
    std::vector<size_t> starts_;
    std::vector<size_t> marks_;
    std::vector<Item> items_;
    // The xdata of the record being read: the string or bytes of the node
    // being read, and its application's nodes packed so far; their room
    // serves the next.
    std::wstring text_;
    std::string chunk_;
    // The value of the kept group being read when it is converted to UTF-8;
    // its room serves the next.
    std::string keptText_;
    XdataBlock::Packer packer_;
    DxfXdataGroups found_;
    // The groups of the record being read that its object's values took; its
    // room serves the next record.
    std::vector<size_t> taken_;
    std::unique_ptr<DxfFileParts> parts_;
    bool appTable_ = false;
    bool blockRecordTable_ = false;
    bool utf8_ = false;
    // The header's code page: its number (0 for a name not known), its name
    // and the line of the name.
    unsigned codePage_ = 1252;
    std::string codePageName_ = "ANSI_1252";
    size_t codePageLine_ = 0;
    // The header's handle seed, the next handle its maker would give; 0 when
    // it gives none.
    unsigned long long handseed_ = 0;
};
