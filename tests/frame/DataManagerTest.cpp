/*
 * Checks that a data manager is registered as a document reactor exactly while it exists, and that
 * closing a document erases that document's record alone.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "AcApDocManager.h"
#include "AsdkDataManager.h"

namespace {

struct Record {
    int value = 0;
};

// Gives the test a way to put records in; the module itself never does.
class RecordingManager : public AsdkDataManager<Record> {
  public:
    // Indexing the map creates the record when the document has none yet.
    void put(AcApDocument* document, int value) { dataByDocument[document].value = value; }
};

bool isRegistered(const AcApDocManagerReactor* reactor) {
    const auto& reactors = acDocManagerPtr()->reactors();
    return std::find(reactors.begin(), reactors.end(), reactor) != reactors.end();
}

TEST(DataManagerTest, RegistersForItsWholeLife) {
    // Kept outside the block so that the address can still be searched for after the manager is
    // gone; it is compared, never dereferenced.
    AcApDocManagerReactor* seen = nullptr;
    {
        RecordingManager manager;
        seen = &manager;
        EXPECT_TRUE(isRegistered(seen));
    }
    EXPECT_FALSE(isRegistered(seen));
}

TEST(DataManagerTest, ClosingADocumentDropsOnlyItsRecord) {
    RecordingManager manager;
    AcApDocument* kept = acDocManagerPtr()->openDocument(L"kept.dwg");
    AcApDocument* closed = acDocManagerPtr()->openDocument(L"closed.dwg");
    manager.put(kept, 1);
    manager.put(closed, 2);

    acDocManagerPtr()->closeDocument(closed);
    ASSERT_EQ(manager.records().size(), 1u);
    EXPECT_EQ(manager.records().at(kept).value, 1);

    // Closing a document that has no record must leave the remaining one alone.
    AcApDocument* unrecorded = acDocManagerPtr()->openDocument(L"other.dwg");
    acDocManagerPtr()->closeDocument(unrecorded);
    EXPECT_EQ(manager.records().size(), 1u);
    acDocManagerPtr()->closeDocument(kept);
    EXPECT_TRUE(manager.records().empty());
}

}  // namespace
