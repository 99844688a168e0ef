#include "acut.h"

#include <cstdarg>
#include <cstring>
#include <cwchar>
#include <string>

#include "HostCommandLine.h"
#include "HostHeap.h"
#include "NodeCount.h"
#include "wcsrt.h"

namespace {

// Codes whose value is a string the node owns: the group codes of text values
// and the host's string type.
bool ownsString(int code) {
    struct Range {
        int first, last;
    };
    static constexpr Range kStringCodes[] = {
        {0, 9},     {100, 102},  {105, 105},   {110, 112}, {300, 309},
        {410, 419}, {999, 1003}, {1005, 1009}, {-4, -4},   {RTSTR, RTSTR},
    };
    for (const Range& range : kStringCodes) {
        if (code >= range.first && code <= range.last) return true;
    }
    return false;
}

constexpr int kBinaryChunk = 1004;

void releasePayload(resbuf* node) {
    if (ownsString(node->restype)) {
        HostHeap::release(node->resval.rstring);
    } else if (node->restype == kBinaryChunk) {
        HostHeap::release(node->resval.rbinary.buf);
    }
}

}  // namespace

resbuf* acutNewRb(int code) {
    auto* node = static_cast<resbuf*>(HostHeap::allocate(sizeof(resbuf), "alloc.host.node"));
    if (node == nullptr) return nullptr;
    std::memset(node, 0, sizeof(resbuf));
    node->restype = static_cast<int16_t>(code);
    ++host_detail::liveNodeCount;
    return node;
}

int acutRelRb(resbuf* rb) {
    if (rb == nullptr) return RTERROR;
    while (rb != nullptr) {
        resbuf* next = rb->rbnext;
        releasePayload(rb);
        HostHeap::release(rb);
        --host_detail::liveNodeCount;
        rb = next;
    }
    return RTNORM;
}

Acad::ErrorStatus acutNewString(const wchar_t* source, wchar_t*& dest) {
    dest = nullptr;
    if (source == nullptr) return Acad::eNullPtr;
    size_t count = std::wcslen(source) + 1;
    auto* copy =
        static_cast<wchar_t*>(HostHeap::allocate(count * sizeof(wchar_t), "alloc.host.string"));
    if (copy == nullptr) return Acad::eOutOfMemory;
    std::wmemcpy(copy, source, count);
    dest = copy;
    return Acad::eOk;
}

void acutDelBuffer(void*& buffer) {
    HostHeap::release(buffer);
    buffer = nullptr;
}

int acutPrintf(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    int length = _vscwprintf(format, args);
    va_end(args);
    if (length < 0) return -1;
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    va_start(args, format);
    _vsnwprintf(text.data(), text.size(), format, args);
    va_end(args);
    text.resize(static_cast<size_t>(length));
    HostCommandLine::write(text);
    return length;
}
