#include "FileContent.h"

#include <utility>

#include "FileMapping.h"

void FileContent::ViewTraits::close(type& view) noexcept {
    file_mapping::unmap(view.data, view.size);
}

void FileContent::holdView(const char* view, size_t size) {
    clear();
    view_.reset(View{view, size});
    bytes_ = std::string_view(view, size);
}

void FileContent::holdCopy(std::string copy) {
    clear();
    copy_ = std::move(copy);
    bytes_ = copy_;
}

void FileContent::clear() {
    bytes_ = {};
    view_.reset();
    std::string().swap(copy_);
}
