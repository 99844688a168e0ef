#pragma once

#include <gtest/gtest.h>

#include <string>

#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "ArxDbgAppXdataX.h"
#include "FaultSites.h"
#include "HostHeapCounts.h"
#include "TestChains.h"

// A database with one entity open for write. At the end every node the test
// made is freed, except those the entity keeps as its xdata.
class XdataFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        entity = new AcDbEntity;
        ASSERT_EQ(db.addAcDbObject(entityId, entity), Acad::eOk);
    }
    // The check runs in the destructor, after the stores of derived fixtures
    // are gone.
    ~XdataFixture() override {
        FaultSites::reset();
        test_chains::Chain kept(entity->xData());
        long held = kept ? test_chains::length(kept.get()) - 1 : 0;
        kept.reset();
        EXPECT_EQ(HostHeap::liveNodes(), nodesBefore + held) << "nodes leaked";
        // The host keeps each node with its string in one block.
        EXPECT_EQ(HostHeap::livePooledBlocks(), blocksBefore + held) << "host blocks leaked";
        entity->close();
    }

    // The store's chain as text: its name node, then its items.
    static std::wstring held(ArxDbgAppXdataX& store) {
        test_chains::Chain copy(store.allocResbufChain());
        return test_chains::describe(copy.get());
    }
    // What the entity keeps for appName, as text.
    std::wstring persisted(const wchar_t* appName) {
        test_chains::Chain copy(entity->xData(appName));
        return test_chains::describe(copy.get());
    }

    long nodesBefore = HostHeap::liveNodes();  // before any derived fixture's store
    long blocksBefore = HostHeap::livePooledBlocks();
    AcDbDatabase db;
    AcDbEntity* entity = nullptr;
    AcDbObjectId entityId;
};
