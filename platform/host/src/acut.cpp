/*
 * Makes and frees result-buffer nodes, copies strings and prints formatted text. Node and payload
 * memory goes back through HostHeap, and a shared count rises in acutNewRb and falls for each node
 * acutRelRb frees.
 */
#include "acut.h"

#include <cstdarg>
#include <cstring>
#include <cwchar>
#include <string>

#include "HostCodes.h"
#include "HostCommandLine.h"
#include "HostHeap.h"
#include "NodeCount.h"
#include "wcsrt.h"

namespace {

// The restype picks which pointer is freed, so changing it on a filled node can leak or free the
// wrong value.
void releasePayload(resbuf* node) {
    switch (host_codes::payloadOf(node->restype)) {
        case host_codes::Payload::kString:
            HostHeap::release(node->resval.rstring);
            break;
        case host_codes::Payload::kChunk:
            HostHeap::release(node->resval.rbinary.buf);
            break;
        default:
            break;
    }
}

}  // namespace

resbuf* acutNewRb(int code) {
    auto* node = static_cast<resbuf*>(HostHeap::allocate(sizeof(resbuf), "alloc.host.node"));
    if (node == nullptr) return nullptr;
    // Leaves rbnext null, which ends the chain for acutRelRb.
    std::memset(node, 0, sizeof(resbuf));
    node->restype = static_cast<int16_t>(code);
    ++host_detail::liveNodeCount;
    return node;
}

int acutRelRb(resbuf* rb) {
    if (rb == nullptr) return RTERROR;
    while (rb != nullptr) {
        // Read before the node holding it is freed.
        resbuf* next = rb->rbnext;
        releasePayload(rb);
        HostHeap::release(rb);
        --host_detail::liveNodeCount;
        rb = next;
    }
    return RTNORM;
}

Acad::ErrorStatus acutNewString(const wchar_t* source, wchar_t*& dest) {
    // Stays null on failure; a string already held there is not freed.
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
    // "abc" measures 3 and needs 4 with its terminator; the resize below drops it again.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    // Measuring used up args, so formatting starts afresh.
    va_start(args, format);
    _vsnwprintf(text.data(), text.size(), format, args);
    va_end(args);
    text.resize(static_cast<size_t>(length));
    HostCommandLine::write(text);
    return length;
}
