/*
 * Builds the benchmark drawing by giving each new entity ten xdata items whose values are computed
 * from its index. The constructor adds an entity to the database, gathers its items in a store,
 * writes them to the entity and closes it before going on to the next. Any refusal ends the
 * construction with an exception.
 */
#include "BenchDrawing.h"

#include <cstdio>
#include <stdexcept>

#include "AcDbEntity.h"
#include "ArxDbgAppXdataX.h"

namespace {

// The items of the index-th entity; values differ from entity to entity, and
// the reals need all their digits to read back.
bool setItems(ArxDbgAppXdataX& items, int index, const AcDbHandle& handle) {
    wchar_t name[32];
    std::swprintf(name, 32, L"part-%06d", index);
    const double at = index;
    // The chain stops at the first refused item. Index 1234 gives COUNT 234, SERIAL 8638 and SCALE
    // 2.0.
    return items.setString(L"NAME", name) && items.setString(L"KIND", L"bolt M8x40") &&
           items.setInteger(L"COUNT", index % 1000) && items.setLong(L"SERIAL", index * 7L) &&
           items.setReal(L"LENGTH", 0.5 + at / 7.0) &&
           items.setScale(L"SCALE", 1.0 + (index % 10) * 0.25) &&
           items.setDistance(L"OFFSET", at / 3.0) &&
           items.setPoint(L"ORIGIN", AcGePoint3d(at, at * 0.5, 0.0)) &&
           items.setDirection(L"NORMAL", AcGeVector3d(0.0, 0.0, 1.0)) &&
           items.setHandle(L"OWNER", handle);
}

}  // namespace

BenchDrawing::BenchDrawing(int count) : database_(std::make_unique<AcDbDatabase>()) {
    for (int i = 0; i < count; ++i) {
        auto* entity = new AcDbEntity;
        AcDbObjectId id;
        if (database_->addAcDbObject(id, entity) != Acad::eOk) {
            // The database did not take the entity, so it is still owned here.
            delete entity;
            throw std::runtime_error("the bench drawing cannot take an entity");
        }
        ArxDbgAppXdataX items(kApp, database_.get());
        bool set =
            setItems(items, i, entity->objectHandle()) && items.setXdata(entity) == Acad::eOk;
        entity->close();
        // Thrown only after the close, so that no entity is left open.
        if (!set) throw std::runtime_error("the bench drawing cannot set its items");
    }
}
