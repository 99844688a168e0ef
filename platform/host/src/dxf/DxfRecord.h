#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "DxfKeptGroups.h"

// One group of a drawing file as the database keeps it: its code and its
// value as text, in UTF-8 (escapes of the file decoded, a lone surrogate kept
// as its escape), so that it is written back in either release's encoding.
struct DxfGroup {
    int code;
    std::string value;
};

// Where in a drawing file a record belongs.
enum class DxfSection : uint8_t { kTables, kBlocks, kEntities, kObjects };

// The record of a drawing file that an object was read from: its kind (the
// value of its 0 group) and its own groups in the order of the file, without
// its handle and xdata, which the object keeps. The writer writes them back
// unchanged, the handle where the file had it, and a modelled class's own
// groups (its geometry) where the file had them.
struct DxfRecord {
    std::string kind;
    DxfSection section = DxfSection::kEntities;
    // In TABLES, whether it stood outside any table (after an ENDTAB, or
    // before the first TABLE), where it is written back.
    bool outsideTable = false;
    int handleCode = 5;
    // The index in groups before which the handle, and the class's own groups,
    // are written.
    uint32_t handleAt = 0;
    uint32_t ownAt = 0;
    DxfKeptGroups groups;

    struct Free {
        void operator()(DxfRecord* record) const noexcept {
            record->~DxfRecord();
            ::operator delete(record);
        }
    };
    using Owned = std::unique_ptr<DxfRecord, Free>;
    // A record and the room of its kept groups, groupBytes long, in one
    // block: a file has a record per object. Throws std::bad_alloc.
    static Owned make(size_t groupBytes) {
        void* block = ::operator new(sizeof(DxfRecord) + groupBytes);
        char* room = static_cast<char*>(block) + sizeof(DxfRecord);
        return Owned(new (block) DxfRecord(room, groupBytes));
    }

  private:
    DxfRecord(char* room, size_t groupBytes) : groups(room, groupBytes) {}
};

// What a drawing file holds beside its objects: the header's variables (but
// the release, code page and handle seed, which the writer gives), the
// CLASSES section, sections no reader here knows, and whether the file gave
// the structure a drawing has (a block record table and a root dictionary),
// which the writer then writes as the file gave it instead of making it up.
struct DxfFileParts {
    struct Section {
        std::string name;
        std::vector<DxfGroup> groups;
    };
    std::vector<DxfGroup> header;
    std::vector<DxfGroup> classes;
    std::vector<Section> others;
    bool structure = false;
};
