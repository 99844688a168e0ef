#include "DxfTextBuffer.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

// Room beyond a piece, so that the group that fills a piece seldom makes the
// room grow.
constexpr size_t kSpareBytes = size_t{64} << 10;

}  // namespace

DxfTextBuffer::DxfTextBuffer(const host_file::Sink& sink)
    : sink_(&sink),
      bytes_(new char[kPieceBytes + kSpareBytes]),
      capacity_(kPieceBytes + kSpareBytes),
      handOnAt_(kPieceBytes) {}

DxfTextBuffer::DxfTextBuffer()
    : sink_(nullptr),
      bytes_(new char[kPieceBytes + kSpareBytes]),
      capacity_(kPieceBytes + kSpareBytes),
      handOnAt_(SIZE_MAX) {}

void DxfTextBuffer::append(std::string_view bytes) {
    char* at = room(bytes.size());
    std::memcpy(at, bytes.data(), bytes.size());
    claim(at + bytes.size());
}

void DxfTextBuffer::pass(std::string_view bytes) {
    handOn();
    if (!refused_ && !bytes.empty()) refused_ = !(*sink_)(bytes.data(), bytes.size());
}

void DxfTextBuffer::passBy(const std::function<bool()>& hand) {
    handOn();
    if (!refused_) refused_ = !hand();
}

bool DxfTextBuffer::finish() {
    handOn();
    return !refused_;
}

// A value longer than the spare room: what is held moves to room for it.
char* DxfTextBuffer::grown(size_t count) {
    const size_t capacity = std::max(2 * capacity_, size_ + count);
    std::unique_ptr<char[]> bytes(new char[capacity]);
    std::memcpy(bytes.get(), bytes_.get(), size_);
    bytes_ = std::move(bytes);
    capacity_ = capacity;
    return bytes_.get() + size_;
}

// Once the sink refused a piece the file is lost: the rest is dropped.
void DxfTextBuffer::handOn() {
    assert(sink_ != nullptr && "a buffer that keeps its text hands nothing on");
    if (!refused_ && size_ > 0) refused_ = !(*sink_)(bytes_.get(), size_);
    size_ = 0;
}
