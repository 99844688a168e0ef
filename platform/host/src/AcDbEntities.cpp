/*
 * Sets the geometry and text of four entity kinds. All setters but setTextString go through
 * setField, which stores the value only when the entity is open for writing or in no database; a
 * refused call changes nothing. Heights and radii are checked before that, so a radius of 0 on a
 * closed circle gives eInvalidInput, not eNotOpenForWrite.
 */
#include <cmath>
#include <new>

#include "AcDbCircle.h"
#include "AcDbLine.h"
#include "AcDbPoint.h"
#include "AcDbText.h"
#include "AcRxClass.h"
#include "RuntimeClass.h"
#include "acut.h"

HOST_DEFINE_RX_CLASS(AcDbPoint, AcDbEntity)
HOST_DEFINE_RX_CLASS(AcDbLine, AcDbEntity)
HOST_DEFINE_RX_CLASS(AcDbCircle, AcDbEntity)
HOST_DEFINE_RX_CLASS(AcDbText, AcDbEntity)

namespace {

// Stores value in field when entity may be changed.
template <class Value>
Acad::ErrorStatus setField(const AcDbEntity& entity, Value& field, const Value& value) {
    if (!entity.isWriteEnabled()) return Acad::eNotOpenForWrite;
    field = value;
    return Acad::eOk;
}

bool isPositive(double value) {
    // An infinity would pass the comparison alone; NaN fails both tests.
    return std::isfinite(value) && value > 0.0;
}

}  // namespace

Acad::ErrorStatus AcDbPoint::setPosition(const AcGePoint3d& position) {
    return setField(*this, position_, position);
}

Acad::ErrorStatus AcDbLine::setStartPoint(const AcGePoint3d& start) {
    return setField(*this, start_, start);
}

Acad::ErrorStatus AcDbLine::setEndPoint(const AcGePoint3d& end) {
    return setField(*this, end_, end);
}

Acad::ErrorStatus AcDbCircle::setCenter(const AcGePoint3d& center) {
    return setField(*this, center_, center);
}

Acad::ErrorStatus AcDbCircle::setRadius(double radius) {
    if (!isPositive(radius)) return Acad::eInvalidInput;
    return setField(*this, radius_, radius);
}

Acad::ErrorStatus AcDbText::setPosition(const AcGePoint3d& position) {
    return setField(*this, position_, position);
}

Acad::ErrorStatus AcDbText::setHeight(double height) {
    if (!isPositive(height)) return Acad::eInvalidInput;
    return setField(*this, height_, height);
}

Acad::ErrorStatus AcDbText::setTextString(const wchar_t* text) {
    if (text == nullptr) return Acad::eNullPtr;
    if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
    // The host reports running out of memory by its status, never by throwing.
    try {
        // A failed assignment leaves the old text in place, as std::wstring guarantees.
        text_ = text;
        return Acad::eOk;
    } catch (const std::bad_alloc&) {
        return Acad::eOutOfMemory;
    }
}

// Returns a copy the caller must free with acutDelBuffer, or null when the host cannot allocate
// one.
wchar_t* AcDbText::textString() const {
    wchar_t* copy = nullptr;
    acutNewString(text_.c_str(), copy);
    return copy;
}
