#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "AcDb.h"

class DxfBinarySink;
class DxfGroupWriter;
class DxfTextBuffer;

// Makes a long stretch of a drawing file's text, cut into runs, on a few
// threads: each run into a buffer of its own through a group writer of its
// own, handed on to the file's buffer in order as it is ready, so that making
// the text and writing what is made go on at once. A run's text is the same
// whichever thread makes it, so the file is byte for byte the one a single
// thread makes. At most twice as many runs as threads are held at a time.
class DxfParallelText {
  public:
    // The records a writer puts in one run: a run of the bench drawing's
    // entities is about 600 KB of text.
    static constexpr size_t kRunRecords = 1024;

    // Makes the text of run number run (from 0) with groups; called once per
    // run, on any thread, in no set order. It reads what every other run
    // reads and changes nothing they read.
    using MakeRun = std::function<void(size_t run, DxfGroupWriter& groups)>;

    // The threads worth starting for runs runs: none for a single run, or
    // on a machine with a single processor.
    static unsigned threadsFor(size_t runs);

    // Hands runs runs to out in order, made by make on threads threads (on
    // the calling thread where none can be started); texts in version's encoding of
    // codePage. Where binary is out's sink, each run is put in the binary
    // form where it is made and handed to binary as it is. True when a run
    // met a value longer than the reader takes.
    // Where make throws (std::bad_alloc), or a thread cannot be had for want
    // of memory, that is thrown here once every thread has stopped; a thread
    // that the system will not start is done without.
    static bool write(size_t runs, unsigned threads, DxfTextBuffer& out, AcDb::DwgVersion version,
                      unsigned codePage, const MakeRun& make, DxfBinarySink* binary);

  private:
    // A run's room: its buffer and writer, and which run it holds.
    struct Slot;

    DxfParallelText(size_t runs, unsigned threads, AcDb::DwgVersion version, unsigned codePage,
                    const MakeRun& make, DxfBinarySink* binary);
    DxfParallelText(const DxfParallelText&) = delete;
    DxfParallelText& operator=(const DxfParallelText&) = delete;
    // Stops and joins every thread.
    ~DxfParallelText();

    void start(unsigned threads);
    void work();
    // Takes the next run for this thread when it has room; false when there
    // is none to take. Under the lock.
    bool take(size_t& run);
    void make(size_t run);
    void handOn(DxfTextBuffer& out);
    bool tooLong() const;

    const size_t runs_;
    const MakeRun& make_;
    DxfBinarySink* const binary_;
    std::vector<std::unique_ptr<Slot>> slots_;
    std::vector<std::thread> threads_;

    std::mutex mutex_;
    std::condition_variable made_;   // a run is made, or a thread failed
    std::condition_variable freed_;  // a run was handed on, or all stop
    size_t next_ = 0;                // the next run to take
    size_t handedOn_ = 0;            // runs handed on to the file's buffer
    bool stop_ = false;
    std::exception_ptr failure_;
};
