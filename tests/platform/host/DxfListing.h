#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "AcDbCircle.h"
#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcDbLine.h"
#include "AcDbPoint.h"
#include "AcDbRegAppTable.h"
#include "AcDbRegAppTableRecord.h"
#include "AcDbText.h"
#include "TempFolder.h"
#include "TestChains.h"
#include "Utf8.h"

// The geometry and xdata of a database in the form the checker script
// (dxf_xdata.py) prints for a file, to compare the two; and a database holding
// entities of the modelled kinds and xdata of every kind.
namespace dxf_listing {

using test_chains::Chain;

inline std::string utf8Of(const wchar_t* text) {
    std::string out;
    utf8::encode(text, out);
    return out;
}

inline std::string hexOf(const void* data, size_t size) {
    std::string out;
    char hex[3];
    for (size_t i = 0; i < size; ++i) {
        std::snprintf(hex, sizeof hex, "%02X", static_cast<const unsigned char*>(data)[i]);
        out += hex;
    }
    return out;
}

// The bytes of a double in memory order, as the script prints them.
inline std::string realBits(double value) {
    return hexOf(&value, sizeof value);
}

// One xdata node as the checker script prints it.
inline std::string rendered(const resbuf& node) {
    int code = node.restype;
    std::string value;
    if (code >= 1010 && code <= 1013) {
        value = realBits(node.resval.rpoint[0]) + " " + realBits(node.resval.rpoint[1]) + " " +
                realBits(node.resval.rpoint[2]);
    } else if (code >= 1040 && code <= 1042) {
        value = realBits(node.resval.rreal);
    } else if (code == 1070) {
        value = std::to_string(node.resval.rint);
    } else if (code == 1071) {
        value = std::to_string(node.resval.rlong);
    } else if (code == 1004) {
        value = hexOf(node.resval.rbinary.buf, static_cast<size_t>(node.resval.rbinary.clen));
    } else {
        value = utf8Of(node.resval.rstring);
    }
    return std::to_string(code) + " " + value;
}

// What the database's objects made in memory are in the files it writes.
inline const char* kindOf(const AcDbObject& object) {
    if (object.isA() == AcDbLine::desc()) return "LINE";
    if (object.isA() == AcDbCircle::desc()) return "CIRCLE";
    if (object.isA() == AcDbText::desc()) return "TEXT";
    if (object.isKindOf(AcDbEntity::desc())) return "POINT";
    if (object.isKindOf(AcDbRegAppTableRecord::desc())) return "APPID";
    return "XRECORD";
}

template <class T>
const T* as(const AcDbObject& object) {
    return object.isKindOf(T::desc()) ? static_cast<const T*>(&object) : nullptr;
}

inline std::string pointBits(const AcGePoint3d& point) {
    return realBits(point.x) + " " + realBits(point.y) + " " + realBits(point.z);
}

// The geometry of a modelled entity as the script prints it; an entity of
// another class is a point at the origin when pointsForOthers is set (the
// writer writes those made in memory so), else it has none.
inline std::string geometryOf(const AcDbObject& object, bool pointsForOthers) {
    if (const auto* point = as<AcDbPoint>(object)) return pointBits(point->position());
    if (const auto* line = as<AcDbLine>(object)) {
        return pointBits(line->startPoint()) + " " + pointBits(line->endPoint());
    }
    if (const auto* circle = as<AcDbCircle>(object)) {
        return pointBits(circle->center()) + " " + realBits(circle->radius());
    }
    if (const auto* text = as<AcDbText>(object)) {
        return pointBits(text->position()) + " " + realBits(text->height()) + " " +
               utf8Of(text->textStringConst());
    }
    if (pointsForOthers && object.isKindOf(AcDbEntity::desc())) return pointBits(AcGePoint3d());
    return "";
}

// Every object's geometry and xdata (the application table's aside), in
// handle order.
inline std::string xdataListing(AcDbDatabase& db, bool pointsForOthers = true) {
    std::string out = "audit 0\n";
    std::map<uint64_t, std::string> byHandle;
    for (int i = 0; i < db.numObjects(); ++i) {
        AcDbObject* object = nullptr;
        if (acdbOpenObject(object, db.objectIdAt(i), AcDb::kForRead) != Acad::eOk) return "";
        Chain all(object->xData());
        const std::string geometry = geometryOf(*object, pointsForOthers);
        if ((all || !geometry.empty()) && !object->isKindOf(AcDbRegAppTable::desc())) {
            wchar_t handle[AcDbHandle::kTextLength];
            object->objectHandle().getIntoAsciiBuffer(handle, AcDbHandle::kTextLength);
            std::string& listed = byHandle[object->objectHandle().value()];
            listed = "object " + utf8Of(handle) + " " + kindOf(*object) + "\n";
            if (!geometry.empty()) listed += "geometry " + geometry + "\n";
            for (const resbuf* node = all ? all->rbnext : nullptr; node != nullptr;
                 node = node->rbnext) {
                listed +=
                    node->restype == 1001 ? "app " + utf8Of(node->resval.rstring) : rendered(*node);
                listed += "\n";
            }
        }
        object->close();
    }
    for (const auto& entry : byHandle) out += entry.second;
    return out;
}

// The listing with the kind of each object left out, for files whose kinds
// the database does not keep.
inline std::string withoutKinds(const std::string& listing) {
    std::string out;
    size_t at = 0;
    while (at < listing.size()) {
        size_t end = listing.find('\n', at);
        if (end == std::string::npos) end = listing.size();
        std::string line = listing.substr(at, end - at);
        if (line.rfind("object ", 0) == 0) line = line.substr(0, line.rfind(' '));
        out += line + "\n";
        at = end + 1;
    }
    return out;
}

// Prints the geometry and xdata of a file as the independent reader sees it,
// with all set every object with all its attributes, and with blocks set
// every block with its record and entities; empty when it could not run.
inline std::string readByEzdxf(const std::filesystem::path& file, const TempFolder& folder,
                               bool all = false, bool blocks = false) {
    const auto listing = folder / "listing.txt";
    std::string command = std::string("/usr/bin/python3 ") + CADUTIL_DXF_CHECKER + " \"" +
                          file.string() + "\"" + (all ? " --all" : "") +
                          (blocks ? " --blocks" : "") + " > \"" + listing.string() + "\"";
    if (std::system(command.c_str()) != 0) return "";
    return TempFolder::read(listing);
}

// Has the independent writer write its drawing of release to file, in the
// binary form when binary is set: its exit status, 0 when it wrote it.
inline int makeByEzdxf(const std::filesystem::path& file, const char* release,
                       bool binary = false) {
    const std::string command = std::string("/usr/bin/python3 ") + CADUTIL_DXF_MAKER + " \"" +
                                file.string() + "\" " + release + (binary ? " --binary" : "");
    return std::system(command.c_str());
}

inline AcDbObjectId registerApp(AcDbDatabase& db, const wchar_t* name) {
    AcDbRegAppTable* table = nullptr;
    AcDbObjectId id;
    EXPECT_EQ(db.getSymbolTable(table, AcDb::kForWrite), Acad::eOk);
    auto* record = new AcDbRegAppTableRecord;
    EXPECT_EQ(record->setName(name), Acad::eOk);
    EXPECT_EQ(table->add(id, record), Acad::eOk);
    record->close();
    table->close();
    return id;
}

inline Chain everyKind() {
    using namespace test_chains;
    return Chain(link({
        text(1001, L"Caf\u00e9"),
        text(1000, L"caf\u00e9 \u20ac"),
        text(1002, L"{"),
        text(1003, L"0"),
        chunk({0x00, 0xFF, 0x10, 0x7F}),
        text(1005, L"1A"),
        point(1010, 1.5, -2.25, 1.0 / 3.0),
        point(1011, 1e300, -0.0, 5e-324),
        point(1012, 0.1, 0.2, 0.3),
        point(1013, 0, 0, 0),
        real(1040, 0.1 + 0.2),
        real(1041, 123456789.123456789),
        real(1042, -1e-300),
        integer(-32768),
        longInteger(2147483647),
        longInteger(-2147483647 - 1),
        text(1002, L"}"),
        text(1001, L"APP"),
        text(1000, L""),
    }));
}

// Adds entity to the database with its xdata.
inline void addEntity(AcDbDatabase& db, AcDbEntity* entity, const resbuf* xdata) {
    AcDbObjectId id;
    ASSERT_EQ(db.addAcDbObject(id, entity), Acad::eOk);
    if (xdata != nullptr) {
        ASSERT_EQ(entity->setXData(xdata), Acad::eOk);
    }
    entity->close();
}

// A point, a line, a circle and a text, two of them with xdata of APP, which
// the database must have registered.
inline void addModelledEntities(AcDbDatabase& db) {
    using namespace test_chains;
    addEntity(db, new AcDbPoint(AcGePoint3d(1.5, -2.0, 1.0 / 3.0)), nullptr);
    Chain tagged(link({text(1001, L"APP"), text(1000, L"on a line")}));
    addEntity(db, new AcDbLine(AcGePoint3d(0.1, 0.2, 0.3), AcGePoint3d(-1e300, 5e-324, 7)),
              tagged.get());
    auto* circle = new AcDbCircle;
    ASSERT_EQ(circle->setCenter(AcGePoint3d(10, 20, 0)), Acad::eOk);
    ASSERT_EQ(circle->setRadius(0.1 + 0.2), Acad::eOk);
    addEntity(db, circle, nullptr);
    auto* label = new AcDbText;
    ASSERT_EQ(label->setPosition(AcGePoint3d(4, 5, 6)), Acad::eOk);
    ASSERT_EQ(label->setHeight(2.5), Acad::eOk);
    ASSERT_EQ(label->setTextString(L"caf\u00e9 \u4e2d\u6587 \U0001F600"), Acad::eOk);
    addEntity(db, label, tagged.get());
}

// Three applications, xdata of every kind on an entity, a plain object and an
// application's record, and the modelled entities.
inline void fillWithEveryKind(AcDbDatabase& db) {
    using namespace test_chains;
    registerApp(db, L"APP");
    registerApp(db, L"Caf\u00e9");
    AcDbObjectId recordId = registerApp(db, L"OTHER");

    auto* entity = new AcDbEntity;
    AcDbObjectId id;
    ASSERT_EQ(db.addAcDbObject(id, entity), Acad::eOk);
    ASSERT_EQ(entity->setXData(everyKind().get()), Acad::eOk);
    entity->close();

    auto* object = new AcDbObject;
    ASSERT_EQ(db.addAcDbObject(id, object), Acad::eOk);
    Chain two(link({text(1001, L"OTHER"), integer(7), text(1001, L"APP"),
                    text(1000, L"\u4e2d\u6587 \U0001F600 \\ back")}));
    ASSERT_EQ(object->setXData(two.get()), Acad::eOk);
    object->close();

    AcDbRegAppTableRecord* record = nullptr;
    ASSERT_EQ(acdbOpenObject(record, recordId, AcDb::kForWrite), Acad::eOk);
    Chain own(link({text(1001, L"APP"), real(1040, 2.5)}));
    ASSERT_EQ(record->setXData(own.get()), Acad::eOk);
    record->close();
    addModelledEntities(db);
}

}  // namespace dxf_listing
