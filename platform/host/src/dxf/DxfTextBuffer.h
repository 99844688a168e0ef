#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

#include "HostFile.h"

// The text of a drawing file as a writer makes it, handed to a sink a piece
// of about kPieceBytes at a time. A writer asks for room, fills it from the
// pointer it is given and claims what it filled, so that a group costs no
// allocation and no byte is filled twice. A piece goes to the sink only where
// a group begins, so that each piece ends with a whole group. A buffer made
// without a sink keeps all its text instead, for a run of a file made apart
// and handed on whole (pass).
class DxfTextBuffer {
  public:
    static constexpr size_t kPieceBytes = size_t{1} << 20;

    // The sink must outlive the buffer. Throws std::bad_alloc when the room
    // for a piece cannot be had.
    explicit DxfTextBuffer(const host_file::Sink& sink);
    // Keeps all it is given; throws std::bad_alloc as above.
    DxfTextBuffer();
    DxfTextBuffer(const DxfTextBuffer&) = delete;
    DxfTextBuffer& operator=(const DxfTextBuffer&) = delete;

    // Where at least count more bytes may be written; what is written there
    // counts once claimed. The room grows when count does not fit (throwing
    // std::bad_alloc when it cannot), which leaves earlier pointers dangling.
    char* room(size_t count) {
        return capacity_ - size_ >= count ? bytes_.get() + size_ : grown(count);
    }
    // Claims the bytes written from the last room up to end.
    void claim(const char* end) { size_ = static_cast<size_t>(end - bytes_.get()); }
    void append(std::string_view bytes);

    // A group begins: a full piece goes to the sink now.
    void beginGroup() {
        if (size_ >= handOnAt_) handOn();
    }
    // Hands on what is held, then bytes (whole groups), as if written here.
    void pass(std::string_view bytes);
    // Hands on what is held, then has hand hand on a piece of its own where
    // the sink's pieces go, unless a piece was refused; its false refuses.
    void passBy(const std::function<bool()>& hand);
    // What a buffer that keeps its text holds.
    std::string_view text() const { return std::string_view(bytes_.get(), size_); }
    // Lets go of what is held; the room stays for the next text.
    void clear() { size_ = 0; }
    // Hands the rest to the sink; false when the sink refused any piece.
    bool finish();

  private:
    char* grown(size_t count);
    void handOn();

    const host_file::Sink* sink_;  // null: the text is kept
    std::unique_ptr<char[]> bytes_;
    size_t size_ = 0;
    size_t capacity_;
    size_t handOnAt_;       // a piece goes on once this full
    bool refused_ = false;  // the sink refused a piece: the rest is not handed on
};
