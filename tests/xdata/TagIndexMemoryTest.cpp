// The tag index lives in memory from operator new, not from the host. This
// program replaces operator new to count its calls and to fail one of them:
// a store that cannot make or grow its index answers as the walk does, and a
// store that is never searched makes no index.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "ArxDbgAppXdataX.h"
#include "TestChains.h"

namespace {

long newCalls = 0;
long failingCall = 0;  // 0: none fails
bool failFromThen = false;

// Counts the call; null for the call set to fail.
void* allocate(std::size_t bytes) {
    ++newCalls;
    if (failingCall != 0 && (newCalls == failingCall || (failFromThen && newCalls > failingCall))) {
        return nullptr;
    }
    return std::malloc(bytes == 0 ? 1 : bytes);
}

}  // namespace

// Every form is replaced, so that none reaches an allocator of its own (the
// sanitizer runtime has one for each).
void* operator new(std::size_t bytes) {
    if (void* block = allocate(bytes)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t bytes) {
    return operator new(bytes);
}
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
    return allocate(bytes);
}
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
    return allocate(bytes);
}

// GCC sees free() paired with this file's operator new, which is right here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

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

// Every answer, then the chain as it stands.
std::wstring run(long failAt, bool fromThen, bool& failed) {
    manyTags();
    ArxDbgAppXdataX store(L"APP", nullptr);
    store.adoptResbufChain(sampleChain());
    int answers[kStepCount];
    failingCall = failAt == 0 ? 0 : newCalls + failAt;
    failFromThen = fromThen;
    for (size_t i = 0; i < kStepCount; ++i) answers[i] = kSteps[i](store);
    failed = failingCall != 0 && newCalls >= failingCall;
    failingCall = 0;
    std::wstring out;
    for (int answer : answers) out += std::to_wstring(answer) + L";";
    Chain copy(store.allocResbufChain());
    return out + L"\n" + describe(copy.get());
}

TEST(TagIndexMemoryTest, AnIndexThatCannotBeMadeOrGrownChangesNoAnswer) {
    SKIP_WHERE_NOT_REPLACED();
    bool failed = false;
    const std::wstring expected = run(0, false, failed);
    for (bool fromThen : {false, true}) {
        for (long n = 1;; ++n) {
            std::wstring got = run(n, fromThen, failed);
            if (!failed) break;
            EXPECT_EQ(got, expected) << "allocation " << n << (fromThen ? " and later" : "");
        }
    }
}

TEST(TagIndexMemoryTest, AStoreThatIsNeverSearchedMakesNoIndex) {
    SKIP_WHERE_NOT_REPLACED();
    ArxDbgAppXdataX store(L"APP", nullptr);
    long before = newCalls;
    store.adoptResbufChain(sampleChain());
    Chain copy(store.allocResbufChain());
    EXPECT_FALSE(store.isEmpty());
    EXPECT_EQ(newCalls, before);
    int value = 0;
    EXPECT_TRUE(store.getInteger(L"A", value));
    EXPECT_GT(newCalls, before);
}

}  // namespace
