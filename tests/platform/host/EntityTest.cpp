/*
 * Exercises the setters and getters of the point, line, circle and text entities. One test drives
 * setters through a table of cases against a database and shows that the open mode decides whether
 * a change is taken. The others work on entities that belong to no database, whose setters need no
 * opening first, and cover the limits on sizes and the ownership of text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "AcDbCircle.h"
#include "AcDbDatabase.h"
#include "AcDbLine.h"
#include "AcDbPoint.h"
#include "AcDbText.h"
#include "FaultLoop.h"
#include "acut.h"

namespace {

// Must differ from the position a new entity starts with, since an unequal value after a refused
// setter is read as proof that nothing changed.
const AcGePoint3d kWhere(1, 2, 3);

// Each setter of the modelled entities: refused while the entity is in a
// database and only open for read, taken while open for write.
TEST(EntityTest, SettersNeedTheEntityOpenForWrite) {
    // The set and changed functions cast without a check, so entity must be of the class they
    // name, and changed must test for exactly the value that set assigns.
    struct Case {
        const char* name;
        AcDbEntity* entity;
        std::function<Acad::ErrorStatus(AcDbEntity&)> set;
        std::function<bool(const AcDbEntity&)> changed;
    } cases[] = {
        {"point", new AcDbPoint,
         [](AcDbEntity& e) { return static_cast<AcDbPoint&>(e).setPosition(kWhere); },
         [](const AcDbEntity& e) { return static_cast<const AcDbPoint&>(e).position() == kWhere; }},
        {"line start", new AcDbLine,
         [](AcDbEntity& e) { return static_cast<AcDbLine&>(e).setStartPoint(kWhere); },
         [](const AcDbEntity& e) {
             return static_cast<const AcDbLine&>(e).startPoint() == kWhere;
         }},
        {"line end", new AcDbLine,
         [](AcDbEntity& e) { return static_cast<AcDbLine&>(e).setEndPoint(kWhere); },
         [](const AcDbEntity& e) { return static_cast<const AcDbLine&>(e).endPoint() == kWhere; }},
        {"circle center", new AcDbCircle,
         [](AcDbEntity& e) { return static_cast<AcDbCircle&>(e).setCenter(kWhere); },
         [](const AcDbEntity& e) { return static_cast<const AcDbCircle&>(e).center() == kWhere; }},
        {"circle radius", new AcDbCircle,
         [](AcDbEntity& e) { return static_cast<AcDbCircle&>(e).setRadius(4); },
         [](const AcDbEntity& e) { return static_cast<const AcDbCircle&>(e).radius() == 4; }},
        {"text position", new AcDbText,
         [](AcDbEntity& e) { return static_cast<AcDbText&>(e).setPosition(kWhere); },
         [](const AcDbEntity& e) { return static_cast<const AcDbText&>(e).position() == kWhere; }},
        {"text height", new AcDbText,
         [](AcDbEntity& e) { return static_cast<AcDbText&>(e).setHeight(4); },
         [](const AcDbEntity& e) { return static_cast<const AcDbText&>(e).height() == 4; }},
        {"text string", new AcDbText,
         [](AcDbEntity& e) { return static_cast<AcDbText&>(e).setTextString(L"new"); },
         [](const AcDbEntity& e) {
             return std::wstring(static_cast<const AcDbText&>(e).textStringConst()) == L"new";
         }},
    };
    AcDbDatabase db;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcDbObjectId id;
        ASSERT_EQ(db.addAcDbObject(id, c.entity), Acad::eOk);
        // The entity is still open from being added, so it is closed here before it is opened
        // again by its id for read.
        ASSERT_EQ(c.entity->close(), Acad::eOk);
        AcDbEntity* entity = nullptr;
        ASSERT_EQ(acdbOpenObject(entity, id, AcDb::kForRead), Acad::eOk);
        // The refused call comes first, while the old value is still there: had the setter stored
        // the value before checking the mode, changed would return true.
        EXPECT_EQ(c.set(*entity), Acad::eNotOpenForWrite);
        EXPECT_FALSE(c.changed(*entity));
        // The same open entity goes from read to write, so the pointer stays good, one close ends
        // it, and the mode is all that differs between the two calls.
        ASSERT_EQ(entity->upgradeOpen(), Acad::eOk);
        EXPECT_EQ(c.set(*entity), Acad::eOk);
        EXPECT_TRUE(c.changed(*entity));
        entity->close();
    }
}

TEST(EntityTest, RadiusAndHeightMustBePositiveNumbers) {
    AcDbCircle circle;
    AcDbText text;
    EXPECT_EQ(circle.radius(), 1.0);
    EXPECT_EQ(text.height(), 1.0);
    // NaN compares false with everything, so a check for value <= 0 alone would let it through,
    // and infinity would pass a check for value > 0.
    for (double bad : {0.0, -1.0, -0.0, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(circle.setRadius(bad), Acad::eInvalidInput);
        EXPECT_EQ(text.setHeight(bad), Acad::eInvalidInput);
    }
    EXPECT_EQ(circle.radius(), 1.0);
    EXPECT_EQ(text.height(), 1.0);
    // The smallest positive double is taken and kept exactly, so the limit is zero itself, with no
    // tolerance above it.
    EXPECT_EQ(circle.setRadius(5e-324), Acad::eOk);
    EXPECT_EQ(circle.radius(), 5e-324);
}

// The text is copied in and out; a copy that cannot be made is null.
TEST(EntityTest, TextStringIsCopiedInAndOut) {
    AcDbText text;
    EXPECT_EQ(text.setTextString(nullptr), Acad::eNullPtr);
    const std::wstring longText(100, L'x');
    ASSERT_EQ(text.setTextString(longText.c_str()), Acad::eOk);
    EXPECT_EQ(text.textStringConst(), longText);
    fault_loop::walk("alloc", [&](fault_loop::FaultPoint& point) {
        wchar_t* copy = point.run([&] { return text.textString(); });
        // A null copy and an injected fault must go together: null without a fault fails, and so
        // does a copy returned despite one.
        EXPECT_EQ(copy == nullptr, point.faulted());
        if (copy != nullptr) {
            // The copy has its own buffer, so the caller can free it while the entity keeps its
            // text for the next pass.
            EXPECT_NE(copy, text.textStringConst());
            EXPECT_EQ(std::wstring(copy), longText);
            acutDelBuffer(copy);
        }
    });
}

}  // namespace
