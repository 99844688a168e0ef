#include "DxfParallelText.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <system_error>

#include "DxfBinarySink.h"
#include "DxfGroupWriter.h"
#include "DxfTextBuffer.h"
#include "FaultSites.h"

namespace {

// Beyond a few threads the kernel's copying of the file is the bound.
constexpr unsigned kMostThreads = 4;
// Runs held at a time, per thread: one made while one waits its turn.
constexpr size_t kSlotsPerThread = 2;
constexpr size_t kNoRun = SIZE_MAX;

}  // namespace

struct DxfParallelText::Slot {
    Slot(AcDb::DwgVersion version, unsigned codePage) : groups(buffer, version, codePage) {}
    DxfTextBuffer buffer;
    DxfGroupWriter groups;
    // The run in the binary form, where it goes so, and whether it fits it.
    std::string encoded;
    bool fits = true;
    size_t holds = kNoRun;  // the run made here, ready to hand on
};

unsigned DxfParallelText::threadsFor(size_t runs) {
    const unsigned processors = std::thread::hardware_concurrency();
    if (runs < 2 || processors < 2) return 0;
    return static_cast<unsigned>(std::min<size_t>({kMostThreads, processors, runs}));
}

bool DxfParallelText::write(size_t runs, unsigned threads, DxfTextBuffer& out,
                            AcDb::DwgVersion version, unsigned codePage, const MakeRun& make,
                            DxfBinarySink* binary) {
    DxfParallelText text(runs, threads, version, codePage, make, binary);
    text.start(threads);
    text.handOn(out);
    return text.tooLong();
}

// Every slot's room is had here, on the calling thread, before any thread
// starts.
DxfParallelText::DxfParallelText(size_t runs, unsigned threads, AcDb::DwgVersion version,
                                 unsigned codePage, const MakeRun& make, DxfBinarySink* binary)
    : runs_(runs), make_(make), binary_(binary) {
    const size_t slots = std::min(runs, kSlotsPerThread * std::max(threads, 1u));
    slots_.reserve(slots);
    for (size_t i = 0; i < slots; ++i) slots_.push_back(std::make_unique<Slot>(version, codePage));
    threads_.reserve(threads);
}

DxfParallelText::~DxfParallelText() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    freed_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

// A thread the system refuses (std::system_error, or the fault site
// thread.start) is done without, and so are those after it: the threads
// started make every run, or where none is, the calling thread does.
void DxfParallelText::start(unsigned threads) {
    try {
        for (unsigned i = 0; i < threads && !FaultSites::shouldFail("thread.start"); ++i) {
            threads_.emplace_back([this] { work(); });
        }
    } catch (const std::system_error&) {
    }
}

void DxfParallelText::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        freed_.wait(
            lock, [this] { return stop_ || next_ == runs_ || next_ < handedOn_ + slots_.size(); });
        size_t run = 0;
        if (!take(run)) return;
        lock.unlock();
        make(run);
        lock.lock();
    }
}

bool DxfParallelText::take(size_t& run) {
    if (stop_ || next_ == runs_ || next_ >= handedOn_ + slots_.size()) return false;
    run = next_++;
    return true;
}

// Makes run in its slot and says it is made; a failure stops every thread
// and is kept for the calling thread.
void DxfParallelText::make(size_t run) {
    Slot& slot = *slots_[run % slots_.size()];
    std::exception_ptr failed;
    try {
        slot.buffer.clear();
        make_(run, slot.groups);
        if (binary_ != nullptr) {
            slot.encoded.clear();
            slot.fits = DxfBinarySink::encode(slot.buffer.text(), slot.encoded);
        }
    } catch (...) {
        failed = std::current_exception();
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (failed) {
            if (!failure_) failure_ = failed;
            stop_ = true;
        } else {
            slot.holds = run;
        }
    }
    made_.notify_one();
    if (failed) freed_.notify_all();
}

// Hands each run on in its turn. Where no thread could be started, this
// thread makes each run itself: where there are threads, handing runs on
// keeps it busy enough, and a run it made would hold up those made meanwhile.
void DxfParallelText::handOn(DxfTextBuffer& out) {
    for (size_t run = 0; run < runs_; ++run) {
        Slot& slot = *slots_[run % slots_.size()];
        std::unique_lock<std::mutex> lock(mutex_);
        while (!failure_ && slot.holds != run) {
            size_t next = 0;
            if (threads_.empty() && take(next)) {
                lock.unlock();
                make(next);
                lock.lock();
            } else {
                made_.wait(lock);
            }
        }
        if (failure_) std::rethrow_exception(failure_);
        lock.unlock();
        if (binary_ == nullptr) {
            out.pass(slot.buffer.text());
        } else {
            out.passBy([&] { return binary_->passEncoded(slot.encoded, slot.fits); });
        }
        lock.lock();
        ++handedOn_;
        lock.unlock();
        freed_.notify_all();
    }
}

bool DxfParallelText::tooLong() const {
    return std::any_of(slots_.begin(), slots_.end(),
                       [](const std::unique_ptr<Slot>& slot) { return slot->groups.tooLong(); });
}
