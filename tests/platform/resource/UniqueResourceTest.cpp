/*
 * Checks two kinds of owning wrapper by what gets closed. The close functions append to the shared
 * list closed, and most tests compare it with the exact handles expected, so a missing close and a
 * double one both show. The fixture empties the list before each test. The last test covers resbuf
 * chains, comparing the host heap's live node count before and after a scope.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "HostHeapCounts.h"
#include "UniqueResbuf.h"
#include "UniqueResource.h"
#include "acut.h"

namespace {

// Handles are small integers cast to pointers; every close is recorded.
std::vector<int> closed;

struct RecordClose {
    void operator()(int* handle) const { closed.push_back(*handle); }
};
using UniqueCounted = UniqueHandle<int*, RecordClose>;

// A struct resource: valid while open, closed in place.
struct Slot {
    int id;
    bool open;
};
struct SlotTraits {
    using type = Slot;
    static Slot invalid() noexcept { return {0, false}; }
    static bool isValid(const Slot& slot) noexcept { return slot.open; }
    static void close(Slot& slot) noexcept {
        closed.push_back(slot.id);
        slot.open = false;
    }
};
using UniqueSlot = UniqueResource<SlotTraits>;

class UniqueResourceTest : public ::testing::Test {
  protected:
    void SetUp() override { closed.clear(); }
    // Owners point into this array, and the deleter reads the int through the pointer, so the
    // array has to outlive them; owners local to a test body do not outlast the fixture.
    int handles_[4] = {1, 2, 3, 4};
};

TEST_F(UniqueResourceTest, ClosesOnceWhenItGoesOutOfScope) {
    { UniqueCounted owner(&handles_[0]); }
    { UniqueCounted empty; }
    EXPECT_EQ(closed, std::vector<int>{1});
}

TEST_F(UniqueResourceTest, MoveHandsOwnershipOverAndAssignmentClosesTheOldValue) {
    UniqueCounted first(&handles_[0]);
    UniqueCounted second(std::move(first));
    EXPECT_FALSE(first);
    EXPECT_EQ(second.get(), &handles_[0]);
    UniqueCounted third(&handles_[1]);
    third = std::move(second);
    // Only handle 2, which third held before, is closed; handle 1 changes owner and stays open.
    EXPECT_EQ(closed, std::vector<int>{2});
    EXPECT_EQ(third.get(), &handles_[0]);
    // A move onto itself must neither close the handle nor lose it.
    UniqueCounted& alias = third;
    third = std::move(alias);
    EXPECT_EQ(closed, std::vector<int>{2});
    EXPECT_TRUE(third);
}

TEST_F(UniqueResourceTest, ReleaseHandsOutWithoutClosing) {
    int* handedOut = nullptr;
    {
        UniqueCounted owner(&handles_[0]);
        handedOut = owner.release();
        EXPECT_FALSE(owner);
    }
    EXPECT_EQ(handedOut, &handles_[0]);
    EXPECT_TRUE(closed.empty());
}

TEST_F(UniqueResourceTest, ResetAndPutCloseWhatIsHeldFirst) {
    UniqueCounted owner(&handles_[0]);
    owner.reset(&handles_[1]);
    EXPECT_EQ(closed, std::vector<int>{1});
    // put closes handle 2 and returns the address of the emptied handle; what is stored there is
    // owned again, so the next reset closes 3.
    int** out = owner.put();
    EXPECT_EQ(closed, (std::vector<int>{1, 2}));
    EXPECT_EQ(*out, nullptr);
    *out = &handles_[2];  // as a platform call's out-parameter would
    owner.reset();
    EXPECT_EQ(closed, (std::vector<int>{1, 2, 3}));
    owner.reset();
    EXPECT_EQ(closed.size(), 3u);
}

TEST_F(UniqueResourceTest, SwapExchangesWithoutClosing) {
    UniqueCounted first(&handles_[0]);
    UniqueCounted second(&handles_[1]);
    swap(first, second);
    EXPECT_EQ(first.get(), &handles_[1]);
    EXPECT_EQ(second.get(), &handles_[0]);
    EXPECT_TRUE(closed.empty());
}

TEST_F(UniqueResourceTest, StructResourcesCloseInPlaceThroughTheirTraits) {
    {
        UniqueSlot slot(Slot{7, true});
        // Not valid from the start, so 8 never reaches the list.
        UniqueSlot closedSlot(Slot{8, false});
        Slot* out = slot.put();
        EXPECT_EQ(closed, std::vector<int>{7});
        *out = Slot{9, true};
        // The temporary dies at the end of this line, but released, so 10 is not recorded and the
        // copy stays open.
        Slot handed = UniqueSlot(Slot{10, true}).release();
        EXPECT_TRUE(handed.open);
    }
    EXPECT_EQ(closed, (std::vector<int>{7, 9}));
}

TEST(UniqueResbufTest, ReleasesTheWholeChainWithItsPayloads) {
    long before = HostHeap::liveNodes();
    {
        unique_resbuf chain(acutNewRb(1000));
        ASSERT_TRUE(chain);
        acutNewString(L"tag", chain.get()->resval.rstring);
        chain.get()->rbnext = acutNewRb(1070);
        // One node for each buffer in the chain; the string adds nothing to the count.
        EXPECT_EQ(HostHeap::liveNodes(), before + 2);
    }
    EXPECT_EQ(HostHeap::liveNodes(), before);
}

}  // namespace
