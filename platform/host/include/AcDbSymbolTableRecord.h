#pragma once

#include <string>

#include "AcDbObject.h"

// One named record of a symbol table.
//
// Symbol names hold 1 to 255 UTF-16 code units, none of them a control
// character or one of < > / \ " : ; ? * | , = `
class AcDbSymbolTableRecord : public AcDbObject {
  public:
    AcRxClass* isA() const override;
    static AcRxClass* desc();

    // eNullPtr for null, eInvalidSymbolTableName for a name the host rejects,
    // eNotOpenForWrite when the record is in a database and not open for
    // write; the name is unchanged on every failure.
    Acad::ErrorStatus setName(const wchar_t* name);
    // Points name at the record's name, valid until the name changes.
    Acad::ErrorStatus getName(const wchar_t*& name) const;
    const wchar_t* name() const { return name_.c_str(); }

    static bool isValidName(const wchar_t* name);

  private:
    friend class AcDbDatabase;     // names the records every drawing has
    friend class DatabaseBuilder;  // names them as a file does

    std::wstring name_;
};
