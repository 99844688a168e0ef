// One round of the module's main job at scale: set N integer items by tag on
// an entity, write them to it (twice, as a commit and a closing commit), then
// read every one back through a fresh store. Each round starts by reading the
// entity's xdata and ends with the entity holding the N items; before each
// round, outside the timing, the entity's xdata of the application is removed.
//
// Beside the module, two hand-written lists do the same work through the same
// host calls: one finds tags with a hash of their folded text, one with the
// same linear walk over the pairs. bench/xdata/round_vs_ezdxf.py runs these
// interleaved with the same round in Python's ezdxf and prints the ratios.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cwchar>
#include <cwctype>
#include <string>
#include <unordered_map>
#include <vector>

#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "ArxDbgAppXdataX.h"
#include "acut.h"
#include "wcsrt.h"

namespace {

constexpr const wchar_t* kApp = L"APP";

// Tags of four characters: 900 items of them fit in the host's 16 KiB.
std::vector<std::wstring> tagsOf(int64_t count) {
    std::vector<std::wstring> tags;
    for (int64_t i = 0; i < count; ++i) {
        wchar_t tag[8];
        std::swprintf(tag, 8, L"T%03d", static_cast<int>(i));
        tags.emplace_back(tag);
    }
    return tags;
}

// A database with one entity open for write and the application registered.
class Drawing {
  public:
    Drawing() {
        entity = new AcDbEntity;
        AcDbObjectId id;
        db.addAcDbObject(id, entity);
        ArxDbgAppXdataX registers(kApp, &db);
    }
    ~Drawing() { entity->close(); }

    // A lone name node removes the application's xdata.
    void clear() {
        resbuf* name = acutNewRb(1001);
        acutNewString(kApp, name->resval.rstring);
        entity->setXData(name);
        acutRelRb(name);
    }

    AcDbDatabase db;
    AcDbEntity* entity = nullptr;
};

// Times each round alone; the clearing before it is not timed.
template <class Round>
void runRounds(benchmark::State& state, Round round) {
    Drawing drawing;
    std::vector<std::wstring> tags = tagsOf(state.range(0));
    for (auto _ : state) {
        drawing.clear();
        auto start = std::chrono::steady_clock::now();
        long sum = round(drawing, tags);
        auto stop = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(sum);
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        if (sum != static_cast<long>(tags.size() * (tags.size() - 1) / 2)) {
            state.SkipWithError("the round read back other values");
        }
    }
}

long moduleRound(Drawing& drawing, const std::vector<std::wstring>& tags) {
    {
        ArxDbgAppXdataX writer(kApp, &drawing.db);
        writer.getXdata(drawing.entity);
        for (size_t i = 0; i < tags.size(); ++i)
            writer.setLong(tags[i].c_str(), static_cast<long>(i));
        writer.setXdata(drawing.entity);
        writer.setXdata(drawing.entity);
    }
    ArxDbgAppXdataX reader(kApp, &drawing.db);
    reader.getXdata(drawing.entity);
    long sum = 0;
    for (const std::wstring& tag : tags) {
        long value = 0;
        if (reader.getLong(tag.c_str(), value)) sum += value;
    }
    return sum;
}

// The hand-written list: the application's chain as the host gives it (its
// 1001 node first), tag and value nodes appended at the tail.
class HandList {
  public:
    explicit HandList(resbuf* chain) : head_(chain) {
        if (head_ == nullptr) {
            head_ = acutNewRb(1001);
            acutNewString(kApp, head_->resval.rstring);
        }
        tail_ = head_;
        while (tail_->rbnext != nullptr) tail_ = tail_->rbnext;
    }
    HandList(const HandList&) = delete;
    HandList& operator=(const HandList&) = delete;
    ~HandList() { acutRelRb(head_); }

    resbuf* head() const { return head_; }
    // The tag nodes after the name node, in order.
    template <class Visit>
    void forEachTag(Visit visit) const {
        for (resbuf* node = head_->rbnext; node != nullptr && node->rbnext != nullptr;
             node = node->rbnext->rbnext) {
            visit(node);
        }
    }
    resbuf* append(const wchar_t* tag, int32_t value) {
        resbuf* tagNode = acutNewRb(1000);
        acutNewString(tag, tagNode->resval.rstring);
        resbuf* valueNode = acutNewRb(1071);
        valueNode->resval.rlong = value;
        tagNode->rbnext = valueNode;
        tail_->rbnext = tagNode;
        tail_ = valueNode;
        return tagNode;
    }

  private:
    resbuf* head_;
    resbuf* tail_;
};

std::wstring folded(const wchar_t* text) {
    std::wstring key(text);
    for (wchar_t& c : key) {
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return key;
}

// Finds tags through a hash map from the folded tag to its first tag node.
class HashedList {
  public:
    explicit HashedList(resbuf* chain) : list_(chain) {
        list_.forEachTag([this](resbuf* tag) { index_.emplace(folded(tag->resval.rstring), tag); });
    }
    resbuf* find(const wchar_t* tag) const {
        auto found = index_.find(folded(tag));
        return found == index_.end() ? nullptr : found->second;
    }
    void set(const wchar_t* tag, int32_t value) {
        if (resbuf* found = find(tag)) {
            found->rbnext->resval.rlong = value;
        } else {
            index_.emplace(folded(tag), list_.append(tag, value));
        }
    }
    const HandList& list() const { return list_; }

  private:
    HandList list_;
    std::unordered_map<std::wstring, resbuf*> index_;
};

// Finds tags by walking the pairs from the first.
class WalkedList {
  public:
    explicit WalkedList(resbuf* chain) : list_(chain) {}
    resbuf* find(const wchar_t* tag) const {
        resbuf* found = nullptr;
        list_.forEachTag([&](resbuf* node) {
            if (found == nullptr && _wcsicmp(node->resval.rstring, tag) == 0) found = node;
        });
        return found;
    }
    void set(const wchar_t* tag, int32_t value) {
        if (resbuf* found = find(tag)) {
            found->rbnext->resval.rlong = value;
        } else {
            list_.append(tag, value);
        }
    }
    const HandList& list() const { return list_; }

  private:
    HandList list_;
};

template <class List>
long handRound(Drawing& drawing, const std::vector<std::wstring>& tags) {
    {
        List writer(drawing.entity->xData(kApp));
        for (size_t i = 0; i < tags.size(); ++i) {
            writer.set(tags[i].c_str(), static_cast<int32_t>(i));
        }
        drawing.entity->setXData(writer.list().head());
        drawing.entity->setXData(writer.list().head());
    }
    List reader(drawing.entity->xData(kApp));
    long sum = 0;
    for (const std::wstring& tag : tags) {
        resbuf* found = reader.find(tag.c_str());
        if (found != nullptr && found->rbnext->restype == 1071) sum += found->rbnext->resval.rlong;
    }
    return sum;
}

void BM_RoundModule(benchmark::State& state) {
    runRounds(state, moduleRound);
}

void BM_RoundHashedList(benchmark::State& state) {
    runRounds(state, handRound<HashedList>);
}

void BM_RoundWalkedList(benchmark::State& state) {
    runRounds(state, handRound<WalkedList>);
}

#define ROUND_SIZES Arg(10)->Arg(100)->Arg(900)->UseManualTime()->Unit(benchmark::kMicrosecond)

BENCHMARK(BM_RoundModule)->ROUND_SIZES;
BENCHMARK(BM_RoundHashedList)->ROUND_SIZES;
BENCHMARK(BM_RoundWalkedList)->ROUND_SIZES;

}  // namespace
