// The xdata store against the bare work it does: a plain scan of the same
// chain for the same tag, a chain linked by hand with and without the check
// for a tag already there, the host's copy alone.

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "ArxDbgAppXdataX.h"
#include "ArxDbgAppXdataXList.h"
#include "acut.h"
#include "wcsrt.h"

namespace {

std::wstring tagOf(int index) {
    return L"TAG" + std::to_wstring(index);
}

void fill(ArxDbgAppXdataX& store, int items) {
    for (int i = 0; i < items; ++i) store.setLong(tagOf(i).c_str(), i);
}

// The value node after the first 1000 node whose text matches tag: what a
// lookup by tag costs without the layout's rules.
resbuf* bareScan(resbuf* chain, const wchar_t* tag) {
    for (resbuf* node = chain; node != nullptr; node = node->rbnext) {
        if (node->restype == 1000 && _wcsicmp(node->resval.rstring, tag) == 0) {
            return node->rbnext;
        }
    }
    return nullptr;
}

// The last item: the longest walk.
void BM_StoreGet(benchmark::State& state) {
    int items = static_cast<int>(state.range(0));
    ArxDbgAppXdataX store(L"APP", nullptr);
    fill(store, items);
    std::wstring tag = tagOf(items - 1);
    long value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.getLong(tag.c_str(), value));
        benchmark::DoNotOptimize(value);
    }
}

void BM_BareScanGet(benchmark::State& state) {
    int items = static_cast<int>(state.range(0));
    ArxDbgAppXdataX store(L"APP", nullptr);
    fill(store, items);
    resbuf* chain = store.allocResbufChain();  // the same nodes in the same order
    std::wstring tag = tagOf(items - 1);
    long value = 0;
    for (auto _ : state) {
        resbuf* node = bareScan(chain, tag.c_str());
        if (node != nullptr && node->restype == 1071) value = node->resval.rlong;
        benchmark::DoNotOptimize(value);
    }
    acutRelRb(chain);
}

void BM_StoreSet(benchmark::State& state) {
    int items = static_cast<int>(state.range(0));
    ArxDbgAppXdataX store(L"APP", nullptr);
    fill(store, items);
    std::wstring tag = tagOf(items - 1);
    long value = 0;
    for (auto _ : state) benchmark::DoNotOptimize(store.setLong(tag.c_str(), ++value));
}

void BM_BareScanSet(benchmark::State& state) {
    int items = static_cast<int>(state.range(0));
    ArxDbgAppXdataX store(L"APP", nullptr);
    fill(store, items);
    resbuf* chain = store.allocResbufChain();
    std::wstring tag = tagOf(items - 1);
    int32_t value = 0;
    for (auto _ : state) {
        resbuf* node = bareScan(chain, tag.c_str());
        if (node != nullptr && node->restype == 1071) node->resval.rlong = ++value;
        benchmark::ClobberMemory();
    }
    acutRelRb(chain);
}

BENCHMARK(BM_StoreGet)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_BareScanGet)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_StoreSet)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_BareScanSet)->Arg(10)->Arg(100)->Arg(1000);

// Building a store of 1000 items by its setters, against the same 2000
// nodes linked by hand: bare, then with the check each new tag needs (is it
// there already, ignoring case) done through a hash of the folded tags, then
// through a walk of the tags so far. The tags are made before the timing.
constexpr int kBuildItems = 1000;

const std::vector<std::wstring>& buildTags() {
    static const std::vector<std::wstring> tags = [] {
        std::vector<std::wstring> made;
        for (int i = 0; i < kBuildItems; ++i) made.push_back(tagOf(i));
        return made;
    }();
    return tags;
}

void BM_StoreBuild1000(benchmark::State& state) {
    const std::vector<std::wstring>& tags = buildTags();
    for (auto _ : state) {
        ArxDbgAppXdataX store(L"APP", nullptr);
        for (int i = 0; i < kBuildItems; ++i) store.setLong(tags[i].c_str(), i);
        benchmark::DoNotOptimize(store.isEmpty());
    }
}

// Links a tag node and a 1071 node after tail; returns the tag node.
resbuf* linkItem(resbuf*& head, resbuf*& tail, const wchar_t* tag, int32_t value) {
    resbuf* tagNode = acutNewRb(1000);
    acutNewString(tag, tagNode->resval.rstring);
    resbuf* valueNode = acutNewRb(1071);
    valueNode->resval.rlong = value;
    tagNode->rbnext = valueNode;
    (head == nullptr ? head : tail->rbnext) = tagNode;
    tail = valueNode;
    return tagNode;
}

void BM_HandLinked1000(benchmark::State& state) {
    const std::vector<std::wstring>& tags = buildTags();
    for (auto _ : state) {
        resbuf* head = nullptr;
        resbuf* tail = nullptr;
        for (int i = 0; i < kBuildItems; ++i) linkItem(head, tail, tags[i].c_str(), i);
        acutRelRb(head);
    }
}

std::wstring folded(const wchar_t* text) {
    std::wstring key(text);
    for (wchar_t& c : key) {
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return key;
}

void BM_HandLinkedHashed1000(benchmark::State& state) {
    const std::vector<std::wstring>& tags = buildTags();
    for (auto _ : state) {
        resbuf* head = nullptr;
        resbuf* tail = nullptr;
        std::unordered_map<std::wstring, resbuf*> index;
        for (int i = 0; i < kBuildItems; ++i) {
            std::wstring key = folded(tags[i].c_str());
            if (index.count(key) == 0)
                index.emplace(std::move(key), linkItem(head, tail, tags[i].c_str(), i));
        }
        acutRelRb(head);
    }
}

void BM_HandLinkedWalked1000(benchmark::State& state) {
    const std::vector<std::wstring>& tags = buildTags();
    for (auto _ : state) {
        resbuf* head = nullptr;
        resbuf* tail = nullptr;
        for (int i = 0; i < kBuildItems; ++i) {
            bool found = false;
            for (resbuf* tag = head; tag != nullptr && !found; tag = tag->rbnext->rbnext) {
                found = _wcsicmp(tag->resval.rstring, tags[i].c_str()) == 0;
            }
            if (!found) linkItem(head, tail, tags[i].c_str(), i);
        }
        acutRelRb(head);
    }
}

BENCHMARK(BM_StoreBuild1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HandLinked1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HandLinkedHashed1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HandLinkedWalked1000)->Unit(benchmark::kMicrosecond);

// An entity carrying xdata of 50 applications, 5 items each.
class FiftyApplications {
  public:
    FiftyApplications() {
        entity = new AcDbEntity;
        AcDbObjectId id;
        db.addAcDbObject(id, entity);
        for (int app = 0; app < 50; ++app) {
            ArxDbgAppXdataX store((L"APP" + std::to_wstring(app)).c_str(), &db);
            fill(store, 5);
            store.setXdata(entity);
        }
    }
    ~FiftyApplications() { entity->close(); }

    AcDbDatabase db;
    AcDbEntity* entity = nullptr;
};

void BM_ListSplit50(benchmark::State& state) {
    FiftyApplications object;
    for (auto _ : state) {
        ArxDbgAppXdataXList list(object.entity);
        benchmark::DoNotOptimize(list.entries());
    }
}

// The host's copy of the same xdata, which the split starts from.
void BM_HostCopy50(benchmark::State& state) {
    FiftyApplications object;
    for (auto _ : state) {
        resbuf* all = object.entity->xData();
        benchmark::DoNotOptimize(all);
        acutRelRb(all);
    }
}

BENCHMARK(BM_ListSplit50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HostCopy50)->Unit(benchmark::kMicrosecond);

}  // namespace
