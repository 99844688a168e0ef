/*
 * Holds one table row for each entity kind, with functions that make an entity and copy its
 * geometry to and from a neutral Values. A row is found by its record name when there is no entity
 * yet, or by an existing object's class. Code that uses a row then needs no knowledge of the
 * concrete class.
 */
#include "DxfEntities.h"

#include "AcDbCircle.h"
#include "AcDbLine.h"
#include "AcDbPoint.h"
#include "AcDbText.h"
#include "AcRxClass.h"

namespace {

// Gives each row's make the same signature; the caller owns the new entity.
template <class T>
AcDbEntity* made() {
    return new T;
}

}  // namespace

const DxfEntities::Kind* DxfEntities::kinds(size_t& count) {
    // Built once and kept for the program's run, so pointers to its rows stay valid. Codes left
    // out are zero, so {10} is 10, 0, 0; TEXT fills all three places and has no ending 0, so a
    // walk over codes must also stop after three.
    static const Kind table[] = {
        {"POINT",
         "AcDbPoint",
         {10},
         &AcDbPoint::desc,
         &made<AcDbPoint>,
         [](const AcDbEntity& e, Values& v) {
             // The cast is unchecked: the entity must be of this row's class. Members of Values
             // the kind does not use are left as they were.
             v.points[0] = static_cast<const AcDbPoint&>(e).position_;
         },
         [](AcDbEntity& e, const Values& v) {
             static_cast<AcDbPoint&>(e).position_ = v.points[0];
         }},
        {"LINE",
         "AcDbLine",
         {10, 11},
         &AcDbLine::desc,
         &made<AcDbLine>,
         [](const AcDbEntity& e, Values& v) {
             const auto& line = static_cast<const AcDbLine&>(e);
             v.points[0] = line.start_;
             v.points[1] = line.end_;
         },
         [](AcDbEntity& e, const Values& v) {
             auto& line = static_cast<AcDbLine&>(e);
             line.start_ = v.points[0];
             line.end_ = v.points[1];
         }},
        {"CIRCLE",
         "AcDbCircle",
         {10, 40},
         &AcDbCircle::desc,
         &made<AcDbCircle>,
         [](const AcDbEntity& e, Values& v) {
             const auto& circle = static_cast<const AcDbCircle&>(e);
             v.points[0] = circle.center_;
             v.real = circle.radius_;
         },
         [](AcDbEntity& e, const Values& v) {
             auto& circle = static_cast<AcDbCircle&>(e);
             circle.center_ = v.points[0];
             circle.radius_ = v.real;
         }},
        {"TEXT",
         "AcDbText",
         {10, 40, 1},
         &AcDbText::desc,
         &made<AcDbText>,
         [](const AcDbEntity& e, Values& v) {
             const auto& text = static_cast<const AcDbText&>(e);
             v.points[0] = text.position_;
             v.real = text.height_;
             v.text = text.text_;
         },
         [](AcDbEntity& e, const Values& v) {
             auto& text = static_cast<AcDbText&>(e);
             text.position_ = v.points[0];
             text.height_ = v.real;
             text.text_ = v.text;
         }},
    };
    // Taken from the table itself, so both lookups cover a row added to it.
    count = sizeof table / sizeof table[0];
    return table;
}

const DxfEntities::Kind* DxfEntities::named(std::string_view name) {
    size_t count = 0;
    const Kind* table = kinds(count);
    for (size_t i = 0; i < count; ++i) {
        // The match is exact, case included: "LINE" is found, "line" is not.
        if (name == table[i].name) return &table[i];
    }
    return nullptr;
}

const DxfEntities::Kind* DxfEntities::of(const AcDbObject& object) {
    size_t count = 0;
    const Kind* table = kinds(count);
    for (size_t i = 0; i < count; ++i) {
        // Class descriptors are compared by address. A match means the object is exactly the row's
        // class, which the casts in its get and set rely on.
        if (object.isA() == table[i].desc()) return &table[i];
    }
    return nullptr;
}
