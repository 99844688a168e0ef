// The sorted string list and the name/object-id list against a baseline that
// does the same linear work over std::list: insertion before the first greater
// name under the same comparison, a walk from the head to an index, and a
// search from the head ignoring case.

#include <benchmark/benchmark.h>

#include <iterator>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "AcDbDatabase.h"
#include "AcDbObject.h"
#include "SdSortedStrList.h"
#include "SdStrObjIdList.h"
#include "Utf16.h"
#include "wcsrt.h"

namespace {

// One timed iteration of an access or search benchmark does this many operations, so its reported
// time is for all of them together.
constexpr int kLookups = 100;

// Names of the same shape as layer or block names, in a fixed random order:
// the first count of one sequence, however many were asked for before.
const std::vector<CString>& names(int64_t count) {
    // Shared by every benchmark and never shrunk, so after a run with 10000 names a run with 1000
    // gets the longer vector. Callers must bound their loops by count, not by size().
    static std::vector<CString> all;
    static unsigned seed = 2024;
    while (static_cast<int64_t>(all.size()) < count) {
        // Unsigned arithmetic wraps, so the sequence is the same in each process. Bit 16 picks the
        // spelling of the prefix, which makes the order ignoring case differ from one that heeds
        // it.
        seed = seed * 1103515245u + 12345u;
        std::wstring name = (seed & 0x10000) ? L"Layer-" : L"LAYER-";
        // The shift drops the lowest bits, which repeat after short periods in a generator of this
        // kind. The number lies in 0 to 99999 without leading zeros, and names may repeat.
        name += std::to_wstring((seed >> 8) % 100000);
        all.emplace_back(name.c_str());
    }
    return all;
}

// Names to look up: every count / kLookups-th inserted one.
std::vector<CString> lookups(int64_t count) {
    std::vector<CString> out;
    // Multiplying before dividing spreads the picks evenly: for a count of 10000 they are the
    // names inserted at 0, 100, 200 and so on up to 9900.
    for (int64_t i = 0; i < kLookups; ++i) out.push_back(names(count)[i * count / kLookups]);
    return out;
}

// A few real ids to store; which one a pair holds does not change the work.
const std::vector<AcDbObjectId>& ids() {
    // Declared before the ids, so it is destroyed after them.
    static AcDbDatabase db;
    static std::vector<AcDbObjectId> made;
    while (made.size() < 16) {
        AcDbObjectId id;
        auto* object = new AcDbObject();
        db.addAcDbObject(id, object);
        object->close();
        made.push_back(id);
    }
    return made;
}

// Makes the names and ids outside the timed loops.
void prepare(const benchmark::State& state) {
    // The first call for a size generates the names, which would otherwise be charged to the first
    // timed iteration. Later calls only return the vector.
    names(state.range(0));
    ids();
}

// The baselines.

int noCase(const CString& a, const CString& b) {
    return _wcsicmp(a, b);
}
// Orders the pairs on insertion only; the searches by name compare with noCase in both kinds of
// list.
int ordinal(const CString& a, const CString& b) {
    return utf16::compare(a, b, false);
}

// Serves both lists: nameOf picks the text to compare out of a string or a pair. Passing over
// equal names (<= 0) puts a duplicate behind those already there, so equal names keep their order
// of insertion. An empty list, or a name greater than all others, inserts at the end.
template <class T, class Name>
void insertSorted(std::list<T>& list, T value, Name nameOf,
                  int (*compare)(const CString&, const CString&)) {
    auto pos = list.begin();
    while (pos != list.end() && compare(nameOf(*pos), nameOf(value)) <= 0) ++pos;
    list.insert(pos, std::move(value));
}

// Returns a reference, as pairName does, so that a comparison on the walk copies no string.
const CString& self(const CString& s) {
    return s;
}
using IdPair = std::pair<CString, AcDbObjectId>;
const CString& pairName(const IdPair& p) {
    return p.first;
}

std::list<CString> baselineStrings(int64_t count) {
    std::list<CString> list;
    for (int64_t i = 0; i < count; ++i) insertSorted(list, names(count)[i], self, noCase);
    return list;
}

std::list<IdPair> baselinePairs(int64_t count) {
    std::list<IdPair> list;
    for (int64_t i = 0; i < count; ++i) {
        // The 16 ids are dealt out in turn, so pair 17 gets the id at position 1. The fill of
        // SdStrObjIdList deals them the same way.
        insertSorted(list, IdPair(names(count)[i], ids()[i % ids().size()]), pairName, ordinal);
    }
    return list;
}

// Inserts in the generated order, not a sorted one, so that the list has to find each place
// itself.
void fill(SdSortedStrList& list, int64_t count) {
    for (int64_t i = 0; i < count; ++i) list.Insert(names(count)[i]);
}

void fill(SdStrObjIdList& list, int64_t count) {
    for (int64_t i = 0; i < count; ++i) list.AddAlpha(names(count)[i], ids()[i % ids().size()]);
}

// Building.

void BM_SortedStrList_Insert(benchmark::State& state) {
    prepare(state);
    for (auto _ : state) {
        // The list lives inside the iteration, so making it, filling it and destroying it are all
        // timed. Moving it out of the loop would make each iteration insert into an ever longer
        // list.
        SdSortedStrList list;
        fill(list, state.range(0));
        benchmark::DoNotOptimize(list.GetCount());
    }
}

void BM_Baseline_SortedStrings_Insert(benchmark::State& state) {
    prepare(state);
    // The temporary list dies within the iteration, so its destruction is timed here as well.
    for (auto _ : state) benchmark::DoNotOptimize(baselineStrings(state.range(0)).size());
}

void BM_StrObjIdList_AddAlpha(benchmark::State& state) {
    prepare(state);
    for (auto _ : state) {
        SdStrObjIdList list;
        fill(list, state.range(0));
        benchmark::DoNotOptimize(list.Count());
    }
}

void BM_Baseline_Pairs_AddAlpha(benchmark::State& state) {
    prepare(state);
    for (auto _ : state) benchmark::DoNotOptimize(baselinePairs(state.range(0)).size());
}

// Index access: kLookups indexes spread over the list.

void BM_SortedStrList_GetAtIndex(benchmark::State& state) {
    prepare(state);
    SdSortedStrList list;
    // Filled once before the loop; only the accesses are timed.
    fill(list, state.range(0));
    CString out;
    for (auto _ : state) {
        // For 1000 names the indexes are 0, 10, 20 and so on up to 990, so the largest stays below
        // the count.
        for (int64_t k = 0; k < kLookups; ++k) {
            benchmark::DoNotOptimize(
                list.GetAtIndex(static_cast<int>(k * state.range(0) / kLookups), out));
        }
    }
}

void BM_Baseline_SortedStrings_GetAtIndex(benchmark::State& state) {
    prepare(state);
    std::list<CString> list = baselineStrings(state.range(0));
    CString out;
    for (auto _ : state) {
        for (int64_t k = 0; k < kLookups; ++k) {
            // std::next takes one step per index on a list: for 1000 names the hundred walks add
            // up to 49500 steps. The assignment hands the string out as the out parameter of
            // GetAtIndex does.
            out = *std::next(list.begin(), k * state.range(0) / kLookups);
            benchmark::DoNotOptimize(out);
        }
    }
}

void BM_StrObjIdList_GetAtIndex(benchmark::State& state) {
    prepare(state);
    SdStrObjIdList list;
    fill(list, state.range(0));
    CString name;
    AcDbObjectId id;
    for (auto _ : state) {
        for (int64_t k = 0; k < kLookups; ++k) {
            benchmark::DoNotOptimize(
                list.GetAtIndex(static_cast<int>(k * state.range(0) / kLookups), name, id));
        }
    }
}

void BM_Baseline_Pairs_GetAtIndex(benchmark::State& state) {
    prepare(state);
    std::list<IdPair> list = baselinePairs(state.range(0));
    CString name;
    AcDbObjectId id;
    for (auto _ : state) {
        for (int64_t k = 0; k < kLookups; ++k) {
            const IdPair& pair = *std::next(list.begin(), k * state.range(0) / kLookups);
            // Both halves are copied out, to match the two out parameters of GetAtIndex.
            name = pair.first;
            id = pair.second;
            benchmark::DoNotOptimize(id);
        }
    }
}

// Search ignoring case: kLookups names, each from the head.

void BM_SortedStrList_FindNoCase(benchmark::State& state) {
    prepare(state);
    SdSortedStrList list;
    fill(list, state.range(0));
    // Picked before the loop from names that were inserted, so each one is in the list.
    std::vector<CString> wanted = lookups(state.range(0));
    for (auto _ : state) {
        for (const CString& name : wanted) benchmark::DoNotOptimize(list.FindNoCase(name, nullptr));
    }
}

void BM_Baseline_SortedStrings_FindNoCase(benchmark::State& state) {
    prepare(state);
    std::list<CString> list = baselineStrings(state.range(0));
    std::vector<CString> wanted = lookups(state.range(0));
    for (auto _ : state) {
        for (const CString& name : wanted) {
            // Stops at the first name that is equal ignoring case, which may be one with the other
            // spelling of the prefix.
            auto found = list.begin();
            while (found != list.end() && noCase(*found, name) != 0) ++found;
            benchmark::DoNotOptimize(found);
        }
    }
}

void BM_StrObjIdList_GetIndexForName(benchmark::State& state) {
    prepare(state);
    SdStrObjIdList list;
    fill(list, state.range(0));
    std::vector<CString> wanted = lookups(state.range(0));
    int index = 0;
    for (auto _ : state) {
        for (const CString& name : wanted) benchmark::DoNotOptimize(list.GetIndexFor(name, index));
    }
}

void BM_Baseline_Pairs_GetIndexForName(benchmark::State& state) {
    prepare(state);
    std::list<IdPair> list = baselinePairs(state.range(0));
    std::vector<CString> wanted = lookups(state.range(0));
    for (auto _ : state) {
        for (const CString& name : wanted) {
            // Counts the steps beside the iterator, since a list iterator cannot tell its
            // position. The search does not rely on the order of the list, so comparing without
            // case works although the pairs were sorted by ordinal.
            int index = 0;
            auto found = list.begin();
            for (; found != list.end() && noCase(found->first, name) != 0; ++found) ++index;
            benchmark::DoNotOptimize(index);
        }
    }
}

// Each benchmark and its baseline get the same sizes, so their rows can be compared. Building the
// baseline takes at most 499500 comparisons for 1000 names but 49995000 for 10000, so expect about
// a hundredfold time there, not a tenfold one.
void listSizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_SortedStrList_Insert)->Apply(listSizes);
BENCHMARK(BM_Baseline_SortedStrings_Insert)->Apply(listSizes);
BENCHMARK(BM_StrObjIdList_AddAlpha)->Apply(listSizes);
BENCHMARK(BM_Baseline_Pairs_AddAlpha)->Apply(listSizes);
BENCHMARK(BM_SortedStrList_GetAtIndex)->Apply(listSizes);
BENCHMARK(BM_Baseline_SortedStrings_GetAtIndex)->Apply(listSizes);
BENCHMARK(BM_StrObjIdList_GetAtIndex)->Apply(listSizes);
BENCHMARK(BM_Baseline_Pairs_GetAtIndex)->Apply(listSizes);
BENCHMARK(BM_SortedStrList_FindNoCase)->Apply(listSizes);
BENCHMARK(BM_Baseline_SortedStrings_FindNoCase)->Apply(listSizes);
BENCHMARK(BM_StrObjIdList_GetIndexForName)->Apply(listSizes);
BENCHMARK(BM_Baseline_Pairs_GetIndexForName)->Apply(listSizes);

}  // namespace
