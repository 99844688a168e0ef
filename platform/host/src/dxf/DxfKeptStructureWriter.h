#pragma once

#include "DxfWriter.h"

// The writer of a drawing read from a file that gave the structure a drawing
// has (a block record table and a root dictionary): the tables, blocks and
// objects are written as the file gave them, in its order, with the
// database's own table of applications among them. Only the objects made in
// memory are added, named by the file's root dictionary.
class DxfKeptStructureWriter : public DxfWriter {
  public:
    DxfKeptStructureWriter(const AcDbDatabase& database, AcDb::DwgVersion version);

  private:
    void tables() override;
    void blocks() override;
    void objects() override;
    AcDbHandle entityOwner(const AcDbObject& entity, const DxfRecord& kept) override;
    AcDbHandle keptBlockRecord(const char* name) const;
};
