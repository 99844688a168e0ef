#pragma once

#include <gtest/gtest.h>

#include "AcDbDatabase.h"
#include "AcDbObject.h"

// Ids of objects of a database of the fixture's own.
class ObjectIdFixture : public ::testing::Test {
  protected:
    AcDbObjectId newId() {
        AcDbObjectId id;
        auto* object = new AcDbObject();
        EXPECT_EQ(db.addAcDbObject(id, object), Acad::eOk);
        object->close();
        return id;
    }

    AcDbDatabase db;
};
