// The tag index lives in memory from operator new, not from the host. This
// program's operator new is the fault site alloc.new: a store that cannot
// make or grow its index answers as the walk does, and a store that is never
// searched makes no index.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ArxDbgAppXdataX.h"
#include "FaultLoop.h"
#include "TestChains.h"

namespace {

using namespace test_chains;

// Where the module is a DLL of its own, it keeps its own operator new, which
// this program does not replace.
#ifdef _WIN32
#define SKIP_WHERE_NOT_REPLACED() GTEST_SKIP() << "operator new is replaced in this program only"
#else
#define SKIP_WHERE_NOT_REPLACED() (void)0
#endif

// Items with duplicates in two cases, a list, a bare tag at the end.
resbuf* sampleChain() {
    return link({text(1000, L"A"), integer(1), text(1000, L"B"), open(), text(1000, L"IN"),
                 integer(2), close(), text(1000, L"a"), integer(3), text(1000, L"C"),
                 longInteger(4), text(1000, L"Tail")});
}

// Tags of many items, made before any allocation is set to fail.
const std::vector<std::wstring>& manyTags() {
    static std::vector<std::wstring> tags;
    for (int i = static_cast<int>(tags.size()); i < 40; ++i)
        tags.push_back(L"T" + std::to_wstring(i));
    return tags;
}

// One step on a store and what it answered: a value read, 1 for done, -1 for
// not found or refused. The steps allocate nothing themselves.
using Step = int (*)(ArxDbgAppXdataX&);

int found(bool done, int value) {
    return done ? value : -1;
}

const Step kSteps[] = {
    [](ArxDbgAppXdataX& s) {
        int v = 0;
        return found(s.getInteger(L"a", v), v);
    },
    [](ArxDbgAppXdataX& s) {
        int v = 0;
        return found(s.getInteger(L"IN", v), v);
    },
    [](ArxDbgAppXdataX& s) { return found(s.setInteger(L"NEW", 5), 1); },
    [](ArxDbgAppXdataX& s) { return found(s.setInteger(L"A", 6), 1); },
    [](ArxDbgAppXdataX& s) { return found(s.remove(L"A"), 1); },
    [](ArxDbgAppXdataX& s) {
        int v = 0;
        return found(s.getInteger(L"A", v), v);
    },
    [](ArxDbgAppXdataX& s) {
        for (int i = 0; i < 40; ++i) s.setInteger(manyTags()[i].c_str(), i);
        int v = 0;
        return found(s.getInteger(L"t17", v), v);
    },
    [](ArxDbgAppXdataX& s) {
        long v = 0;
        return found(s.getLong(L"c", v), static_cast<int>(v));
    },
};
constexpr size_t kStepCount = sizeof(kSteps) / sizeof(kSteps[0]);

// A store made from the sample chain, before any point is armed.
struct SampleStore {
    SampleStore() { store.adoptResbufChain(sampleChain()); }
    ArxDbgAppXdataX store{L"APP", nullptr};
};

// Every answer of the steps, then the chain as it stands.
std::wstring answersAndChain(ArxDbgAppXdataX& store, const int (&answers)[kStepCount]) {
    std::wstring out;
    for (int answer : answers) out += std::to_wstring(answer) + L";";
    Chain copy(store.allocResbufChain());
    return out + L"\n" + describe(copy.get());
}

// The steps with no fault armed.
std::wstring cleanRun() {
    SampleStore sample;
    int answers[kStepCount];
    for (size_t i = 0; i < kStepCount; ++i) answers[i] = kSteps[i](sample.store);
    return answersAndChain(sample.store, answers);
}

TEST(TagIndexMemoryTest, AnIndexThatCannotBeMadeOrGrownChangesNoAnswer) {
    SKIP_WHERE_NOT_REPLACED();
    manyTags();
    const std::wstring expected = cleanRun();
    fault_loop::walk("alloc.new", [&](fault_loop::FaultPoint& point) {
        SampleStore sample;
        int answers[kStepCount];
        point.run([&] {
            for (size_t i = 0; i < kStepCount; ++i) answers[i] = kSteps[i](sample.store);
        });
        EXPECT_EQ(answersAndChain(sample.store, answers), expected);
    });
}

// A point armed at the first call of operator new fires only when the
// operation allocates.
TEST(TagIndexMemoryTest, AStoreThatIsNeverSearchedMakesNoIndex) {
    SKIP_WHERE_NOT_REPLACED();
    ArxDbgAppXdataX store(L"APP", nullptr);
    fault_loop::FaultPoint unsearched("alloc.new", 1, FaultSites::Mode::once);
    unsearched.run([&] {
        store.adoptResbufChain(sampleChain());
        Chain copy(store.allocResbufChain());
    });
    EXPECT_FALSE(unsearched.faulted());
    EXPECT_FALSE(store.isEmpty());
    fault_loop::FaultPoint searched("alloc.new", 1, FaultSites::Mode::once);
    int value = 0;
    EXPECT_TRUE(searched.run([&] { return store.getInteger(L"A", value); }));
    EXPECT_TRUE(searched.faulted());
    EXPECT_EQ(value, 1);
}

}  // namespace
