/*
 * Builds single result-buffer nodes through acutNewRb and links them into chains, so that a test
 * can state its input as one nested expression. The typed makers go through make and then fill the
 * part of resval that suits the value. chain sets the rbnext links, which nodesOf and codesOf
 * follow to give a test vectors it can compare. Nothing here releases a node, so that stays with
 * the caller.
 */
#pragma once

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "acut.h"

// Small makers of host nodes for the tests; each node comes from the host.
namespace test_nodes {

// Aborts on a null node, which lets the other makers write into resval without a check of their
// own.
inline resbuf* make(int code) {
    resbuf* node = acutNewRb(code);
    if (node == nullptr) std::abort();
    return node;
}

inline resbuf* text(int code, const wchar_t* value) {
    resbuf* node = make(code);
    if (value != nullptr) acutNewString(value, node->resval.rstring);
    return node;
}

inline resbuf* shortValue(int code, int16_t value) {
    resbuf* node = make(code);
    node->resval.rint = value;
    return node;
}

inline resbuf* real(int code, double value) {
    resbuf* node = make(code);
    node->resval.rreal = value;
    return node;
}

inline resbuf* point(int code, double x, double y, double z) {
    resbuf* node = make(code);
    node->resval.rpoint[0] = x;
    node->resval.rpoint[1] = y;
    node->resval.rpoint[2] = z;
    return node;
}

inline resbuf* name(int code, int32_t first, int32_t second = 0) {
    resbuf* node = make(code);
    node->resval.rlname[0] = first;
    node->resval.rlname[1] = second;
    return node;
}

// The count goes into clen as an int16_t, so bytes may hold at most 32767 entries. An empty vector
// gives clen 0 and leaves buf as make returned it.
inline resbuf* chunk(const std::vector<unsigned char>& bytes) {
    resbuf* node = make(1004);
    node->resval.rbinary.clen = static_cast<int16_t>(bytes.size());
    if (!bytes.empty()) {
        node->resval.rbinary.buf = static_cast<char*>(std::malloc(bytes.size()));
        std::memcpy(node->resval.rbinary.buf, bytes.data(), bytes.size());
    }
    return node;
}

// Links the nodes in order and returns the first.
inline resbuf* chain(std::initializer_list<resbuf*> nodes) {
    resbuf* head = nullptr;
    resbuf* tail = nullptr;
    for (resbuf* node : nodes) {
        if (head == nullptr)
            head = node;
        else
            tail->rbnext = node;
        tail = node;
    }
    return head;
}

inline std::vector<resbuf*> nodesOf(resbuf* chain) {
    std::vector<resbuf*> nodes;
    for (resbuf* node = chain; node != nullptr; node = node->rbnext) nodes.push_back(node);
    return nodes;
}

inline std::vector<int> codesOf(resbuf* chain) {
    std::vector<int> codes;
    for (resbuf* node = chain; node != nullptr; node = node->rbnext) codes.push_back(node->restype);
    return codes;
}

}  // namespace test_nodes
