// Chain copies and walks of the result-buffer toolkit, each against a baseline
// that does only the bare work: allocating and copying the same nodes and
// payloads, or following the same pointers.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <vector>

#include "ArxDbgRbList.h"
#include "ArxRbOper.h"
#include "acut.h"
#include "wcsrt.h"

namespace {

// A chain cycling through reals, points, strings and binary chunks.
resbuf* mixedChain(int64_t length) {
    static const char kBytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    resbuf head{};
    resbuf* tail = &head;
    for (int64_t i = 0; i < length; ++i) {
        resbuf* node = nullptr;
        switch (i % 4) {
            case 0:
                node = acutNewRb(1040);
                node->resval.rreal = static_cast<double>(i);
                break;
            case 1:
                node = acutNewRb(1010);
                node->resval.rpoint[0] = node->resval.rpoint[1] = node->resval.rpoint[2] = 1.0;
                break;
            case 2:
                node = acutNewRb(1000);
                acutNewString(L"a tag of some length", node->resval.rstring);
                break;
            default:
                node = acutNewRb(1004);
                node->resval.rbinary.clen = sizeof(kBytes);
                node->resval.rbinary.buf = static_cast<char*>(std::malloc(sizeof(kBytes)));
                std::memcpy(node->resval.rbinary.buf, kBytes, sizeof(kBytes));
                break;
        }
        tail->rbnext = node;
        tail = node;
    }
    return head.rbnext;
}

// The bare copy: one node and one payload allocation per node, the kind
// known in advance from the code, no classification.
resbuf* bareCopy(resbuf* chain) {
    resbuf head{};
    resbuf* tail = &head;
    for (resbuf* source = chain; source != nullptr; source = source->rbnext) {
        resbuf* node = acutNewRb(source->restype);
        node->resval = source->resval;
        if (source->restype == 1000) {
            node->resval.rstring = _wcsdup(source->resval.rstring);
        } else if (source->restype == 1004) {
            node->resval.rbinary.buf = static_cast<char*>(std::malloc(source->resval.rbinary.clen));
            std::memcpy(node->resval.rbinary.buf, source->resval.rbinary.buf,
                        source->resval.rbinary.clen);
        }
        tail->rbnext = node;
        tail = node;
    }
    return head.rbnext;
}

template <class Copy>
void runCopy(benchmark::State& state, Copy copy) {
    resbuf* chain = mixedChain(state.range(0));
    for (auto _ : state) {
        resbuf* result = copy(chain);
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        acutRelRb(result);
        state.ResumeTiming();
    }
    acutRelRb(chain);
    state.SetComplexityN(state.range(0));
}

void BM_BaselineCopy(benchmark::State& state) {
    runCopy(state, bareCopy);
}

void BM_DuplicateResbufChain(benchmark::State& state) {
    runCopy(state, [](resbuf* chain) { return ArxRbOper::duplicateResbufChain(chain); });
}

// The list's copy constructor, its result handed over as the chain copies
// above hand theirs, so that the same code frees it.
void BM_RbListCopy(benchmark::State& state) {
    ArxDbgRbList source(mixedChain(state.range(0)));
    for (auto _ : state) {
        ArxDbgRbList copy(source);
        resbuf* result = copy.orphanData();
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        acutRelRb(result);
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

template <class Walk>
void runWalk(benchmark::State& state, Walk walk) {
    resbuf* chain = mixedChain(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(walk(chain));
    acutRelRb(chain);
    state.SetComplexityN(state.range(0));
}

void BM_BaselineWalk(benchmark::State& state) {
    runWalk(state, [](resbuf* chain) {
        resbuf* node = chain;
        while (node->rbnext != nullptr) node = node->rbnext;
        return node;
    });
}

void BM_TailOfResbufChain(benchmark::State& state) {
    runWalk(state, [](resbuf* chain) { return ArxRbOper::tailOfResbufChain(chain); });
}

void BM_RbListLength(benchmark::State& state) {
    ArxDbgRbList list(mixedChain(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(list.length());
    state.SetComplexityN(state.range(0));
}

#define CHAIN_SIZES Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Complexity(benchmark::oN)

double minimumOf(const std::vector<double>& runs) {
    return *std::min_element(runs.begin(), runs.end());
}

// A walk only follows pointers, so on a shared machine one run differs from
// the next by half or more: each walk runs long enough, seven times over, and
// reports its minimum beside the median; compare minimum with minimum.
#define WALK_RUNS \
    MinTime(0.2)->Repetitions(7)->ComputeStatistics("min", minimumOf)->ReportAggregatesOnly(true)

BENCHMARK(BM_BaselineCopy)->CHAIN_SIZES->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DuplicateResbufChain)->CHAIN_SIZES->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RbListCopy)->CHAIN_SIZES->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BaselineWalk)->CHAIN_SIZES->WALK_RUNS->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TailOfResbufChain)->CHAIN_SIZES->WALK_RUNS->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RbListLength)->CHAIN_SIZES->WALK_RUNS->Unit(benchmark::kMicrosecond);

}  // namespace
