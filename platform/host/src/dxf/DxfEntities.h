#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "AcGePoint3d.h"

class AcDbEntity;
class AcDbObject;
class AcRxClass;

// The entity kinds the host models, with the groups of a drawing file that
// hold their geometry; the reader and the writer both go by this one table.
class DxfEntities {
  public:
    // A kind's own values, by group code: 10 and 11 the two points (with
    // their 20/30 and 21/31 groups), 40 the real, 1 the text.
    struct Values {
        AcGePoint3d points[2];
        double real = 0.0;
        std::wstring text;
    };
    struct Kind {
        const char* name;      // the value of the record's 0 group
        const char* subclass;  // the 100 group that the own groups follow
        int codes[3];          // the own groups, in the order written; 0 ends
        AcRxClass* (*desc)();
        AcDbEntity* (*make)();
        void (*get)(const AcDbEntity& entity, Values& values);
        void (*set)(AcDbEntity& entity, const Values& values);
    };

    // The kind of that name, or null.
    static const Kind* named(std::string_view name);
    // The kind of the object's class (not of a class derived from it), or null.
    static const Kind* of(const AcDbObject& object);

    static bool isPointCode(int code) { return code == 10 || code == 11; }

  private:
    // The table; its functions read and set the fields directly, so that a
    // file's values are kept as it gives them, even those a caller's setter
    // refuses (a circle of radius 0).
    static const Kind* kinds(size_t& count);
};
