#pragma once

#include <string>

#include "AcDb.h"
#include "AcDbHandle.h"
#include "HostFile.h"
#include "resbuf.h"

class AcDbDatabase;
class AcDbObject;

// Writes one database as the text of an ASCII DXF file: each group as its
// code on one line and its value on the next. The tables, blocks and
// dictionaries every drawing has are made up for the file under handles from
// the database's next free one up, so the database itself is not changed.
class DxfWriter {
  public:
    DxfWriter(const AcDbDatabase& database, AcDb::DwgVersion version);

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

    void header();
    void tables();
    void lineTypes();
    void appIds();
    void blockRecords();
    void blocks();
    void block(const wchar_t* name, AcDbHandle begin, AcDbHandle end, AcDbHandle record,
               bool paper);
    void entities();
    void objects();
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
    void group(int groupCode, const wchar_t* value);
    void group(int groupCode, AcDbHandle handle);
    void group(int groupCode, int value);
    void real(int groupCode, double value);
    void point(int groupCode, const double* xyz);

    const AcDbDatabase& database_;
    AcDb::DwgVersion version_;
    Structure s_;
    std::string out_;
    const host_file::Sink* sink_ = nullptr;  // takes out_ whenever a piece is full
    bool refused_ = false;                   // the sink refused a piece
};
