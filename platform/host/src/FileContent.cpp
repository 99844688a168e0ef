/*
 * Holds either a mapped view or a copy, with bytes_ pointing into whichever it is; each hold
 * clears the former content first.
 */
#include "FileContent.h"

#include <algorithm>
#include <utility>

#include "FileMapping.h"
#include "MemoryAdvice.h"

void FileContent::ViewTraits::close(type& view) noexcept {
    file_mapping::unmap(view.data, view.size);
}

void FileContent::holdView(const char* view, size_t size) {
    clear();
    view_.reset(View{view, size});
    bytes_ = std::string_view(view, size);
}

void FileContent::holdCopy(std::unique_ptr<char[]> copy, size_t size) {
    clear();
    copy_ = std::move(copy);
    bytes_ = std::string_view(copy_.get(), size);
}

void FileContent::letGoBefore(size_t offset) {
    // An offset past the end is cut to the size, so 5000 on a 4096-byte copy discards 4096.
    if (copy_) memory_advice::discardPages(copy_.get(), std::min(offset, bytes_.size()));
}

void FileContent::clear() {
    bytes_ = {};
    view_.reset();
    copy_.reset();
}
