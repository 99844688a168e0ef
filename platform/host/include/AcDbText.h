#pragma once

#include <string>

#include "AcDbEntity.h"
#include "AcGePoint3d.h"

// A line of text at a position, of a height; a new one is empty, of height 1,
// at the origin.
class AcDbText : public AcDbEntity {
  public:
    AcRxClass* isA() const override;
    static AcRxClass* desc();

    AcGePoint3d position() const { return position_; }
    double height() const { return height_; }
    // A host-allocated copy of the text (freed with acutDelBuffer), or null
    // when the copy cannot be made.
    wchar_t* textString() const;
    // The text itself, valid until it changes.
    const wchar_t* textStringConst() const { return text_.c_str(); }

    // eNotOpenForWrite when the text is in a database and not open for write;
    // eInvalidInput for a height that is not a positive number; eNullPtr for
    // null text, eOutOfMemory.
    Acad::ErrorStatus setPosition(const AcGePoint3d& position);
    Acad::ErrorStatus setHeight(double height);
    Acad::ErrorStatus setTextString(const wchar_t* text);

  private:
    friend class DxfEntities;  // reads the geometry as a file has it

    AcGePoint3d position_;
    double height_ = 1.0;
    std::wstring text_;
};
