#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "UniqueResource.h"

// The bytes of a file read whole: a read-only view of the file mapped into
// memory, so that they are not copied, or, where the system maps no view, a
// copy read from the file into memory that is not zero-filled first. Neither
// moves nor copies: the bytes are where it holds them.
class FileContent {
  public:
    FileContent() = default;
    FileContent(const FileContent&) = delete;
    FileContent& operator=(const FileContent&) = delete;

    std::string_view bytes() const { return bytes_; }

    // Holds the view file_mapping::mapForReading gave of size bytes, which it
    // unmaps when it holds something else or goes.
    void holdView(const char* view, size_t size);
    // Holds copy, the file's size bytes read.
    void holdCopy(std::unique_ptr<char[]> copy, size_t size);
    // Holds nothing, freeing what it held.
    void clear();
    // Gives the system back the memory of a copy's bytes before offset, which
    // the caller reads no more; they read as zeros after. A view stays as it
    // is: its pages are the file's, which the system drops as it needs.
    void letGoBefore(size_t offset);

  private:
    struct View {
        const char* data;
        size_t size;
    };
    struct ViewTraits {
        using type = View;
        static type invalid() noexcept { return View{nullptr, 0}; }
        static bool isValid(const type& view) noexcept { return view.data != nullptr; }
        static void close(type& view) noexcept;
    };

    UniqueResource<ViewTraits> view_;
    std::unique_ptr<char[]> copy_;
    std::string_view bytes_;
};
