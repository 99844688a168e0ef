/*
 * Loads a file into one string and then records its lines as views into that string, without
 * copying them. The views hold only until the next read.
 */
#include "LineSplit.h"

#include <cstdio>
#include <cstring>

bool LineSplit::read(const char* path) {
    bytes_.clear();
    lines_.clear();
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        long size = std::ftell(file);
        // Only a hint that saves regrowth; the loop below reads to the end whatever the size.
        if (size > 0) bytes_.reserve(static_cast<size_t>(size));
        std::rewind(file);
    }
    char buffer[1 << 16];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes_.append(buffer, count);
    bool read = std::ferror(file) == 0;
    std::fclose(file);
    const char* at = bytes_.data();
    const char* end = at + bytes_.size();
    // Starts once the bytes are complete, since appending could move them from under the views.
    // "a\r\nb" gives "a" and "b"; a final LF adds no empty line.
    while (at < end) {
        const char* stop = static_cast<const char*>(std::memchr(at, '\n', end - at));
        if (stop == nullptr) stop = end;
        size_t length = stop - at;
        if (length > 0 && at[length - 1] == '\r') --length;
        lines_.emplace_back(at, length);
        at = stop + 1;
    }
    return read;
}
