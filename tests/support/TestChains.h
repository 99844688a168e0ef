/*
 * Builds, links and reads result-buffer chains, so that a test can write its input as an
 * expression and compare the outcome by pointer, code, count or text. The makers go through node
 * and then fill the part of resval that suits the value. link joins their results into a raw chain
 * that the caller must release, whereas chain wraps that same result in a Chain. The readers
 * follow rbnext to the null at the end and change nothing.
 */
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "UniqueResbuf.h"
#include "acut.h"

// Makers and readers of result-buffer chains for the tests; every node and
// string comes from the host, as the host's own chains do.
namespace test_chains {

using Chain = unique_resbuf;

// Ends the program when no node is made, so the makers built on it can use the result unchecked.
inline resbuf* node(int code) {
    resbuf* made = acutNewRb(code);
    if (made == nullptr) std::abort();
    return made;
}

// A string node; a null text leaves the string null.
inline resbuf* text(int code, const wchar_t* value) {
    resbuf* made = node(code);
    if (value != nullptr) acutNewString(value, made->resval.rstring);
    return made;
}

inline resbuf* integer(int16_t value) {
    resbuf* made = node(1070);
    made->resval.rint = value;
    return made;
}

inline resbuf* longInteger(int32_t value) {
    resbuf* made = node(1071);
    made->resval.rlong = value;
    return made;
}

inline resbuf* real(int code, double value) {
    resbuf* made = node(code);
    made->resval.rreal = value;
    return made;
}

inline resbuf* point(int code, double x, double y, double z) {
    resbuf* made = node(code);
    made->resval.rpoint[0] = x;
    made->resval.rpoint[1] = y;
    made->resval.rpoint[2] = z;
    return made;
}

// Makes a chunk of length filler bytes; zero or a negative length is stored in clen but gets no
// buffer. Overload choice needs care: a brace list that is empty or holds one integer constant
// picks this version, so chunk({}) has length 0 and chunk({5}) has five filler bytes, not one byte
// of value 5.
inline resbuf* chunk(int16_t length) {
    resbuf* made = node(1004);
    made->resval.rbinary.clen = length;
    if (length > 0) {
        made->resval.rbinary.buf = static_cast<char*>(std::malloc(static_cast<size_t>(length)));
        std::memset(made->resval.rbinary.buf, 0x5A, static_cast<size_t>(length));
    }
    return made;
}

// A binary chunk holding bytes.
inline resbuf* chunk(const std::vector<unsigned char>& bytes) {
    // The length version allocates the block, and the copy then overwrites its filler. The size
    // must fit an int16_t, at most 32767, for block and copy to agree.
    resbuf* made = chunk(static_cast<int16_t>(bytes.size()));
    if (!bytes.empty()) std::memcpy(made->resval.rbinary.buf, bytes.data(), bytes.size());
    return made;
}

inline resbuf* name(int code, int32_t first, int32_t second = 0) {
    resbuf* made = node(code);
    made->resval.rlname[0] = first;
    made->resval.rlname[1] = second;
    return made;
}

// Nothing pairs the braces; a test has to place a matching close itself.
inline resbuf* open() {
    return text(1002, L"{");
}
inline resbuf* close() {
    return text(1002, L"}");
}

// Links the nodes in order and returns the first.
inline resbuf* link(std::initializer_list<resbuf*> nodes) {
    resbuf* head = nullptr;
    resbuf* tail = nullptr;
    // The conditional yields the variable to assign: head for the first node, the previous node's
    // rbnext after that. An empty list returns null, and the last node's own rbnext is not
    // written.
    for (resbuf* next : nodes) {
        (head == nullptr ? head : tail->rbnext) = next;
        tail = next;
    }
    return head;
}

inline Chain chain(std::initializer_list<resbuf*> nodes) {
    return Chain(link(nodes));
}

// The pointers are borrowed and stay usable only until the chain is released.
inline std::vector<resbuf*> nodesOf(resbuf* chain) {
    std::vector<resbuf*> nodes;
    for (; chain != nullptr; chain = chain->rbnext) nodes.push_back(chain);
    return nodes;
}

inline std::vector<int> codesOf(const resbuf* chain) {
    std::vector<int> codes;
    for (; chain != nullptr; chain = chain->rbnext) codes.push_back(chain->restype);
    return codes;
}

inline int length(const resbuf* chain) {
    int count = 0;
    for (; chain != nullptr; chain = chain->rbnext) ++count;
    return count;
}

// One line per node, "code value", with the value read as the code holds it;
// for comparing whole chains in a test.
inline std::wstring describe(const resbuf* chain) {
    std::wstring out;
    wchar_t line[128];
    for (const resbuf* n = chain; n != nullptr; n = n->rbnext) {
        int code = n->restype;
        const ads_u_val& v = n->resval;
        // Strings are appended directly because their length is not bounded by the 128 characters
        // of line.
        if ((code >= 1000 && code <= 1003) || code == 1005) {
            out += std::to_wstring(code) + L" \"" + (v.rstring ? v.rstring : L"(null)") + L"\"\n";
            continue;
        }
        if (code == 1004) {
            // Only the length is shown, so chunks of equal length with different bytes describe
            // alike.
            std::swprintf(line, 128, L"%d bytes:%d\n", code, v.rbinary.clen);
        } else if (code >= 1010 && code <= 1013) {
            // %g keeps six significant digits, so coordinates 1 and 1.0000001 both read as 1.
            std::swprintf(line, 128, L"%d (%g,%g,%g)\n", code, v.rpoint[0], v.rpoint[1],
                          v.rpoint[2]);
        } else if (code >= 1040 && code <= 1042) {
            // Seventeen significant digits tell any two different doubles apart, so 0.1 reads as
            // 0.10000000000000001.
            std::swprintf(line, 128, L"%d %.17g\n", code, v.rreal);
        } else if (code == 1070) {
            std::swprintf(line, 128, L"%d %d\n", code, v.rint);
        } else if (code == 1071) {
            std::swprintf(line, 128, L"%d %d\n", code, static_cast<int>(v.rlong));
        } else {
            // Other codes, entity names among them, show no value; a test that cares about one
            // must check it separately.
            std::swprintf(line, 128, L"%d\n", code);
        }
        out += line;
    }
    return out;
}

}  // namespace test_chains
