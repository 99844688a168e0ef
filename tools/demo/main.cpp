// Shows the module at work: the host loads it, a client builds a chain with
// one node of every kind the rendering knows and prints it on the command
// line, and the host unloads the module.

#include <cstdio>
#include <cstring>

#include "AcRxDictionary.h"
#include "AcRxDynamicLinker.h"
#include "ArxRbOper.h"
#include "HostModuleLoader.h"
#include "acut.h"

namespace {

resbuf* newNode(int code) {
    resbuf* node = acutNewRb(code);
    if (node == nullptr) std::abort();
    return node;
}

resbuf* stringNode(int code, const wchar_t* text) {
    resbuf* node = newNode(code);
    if (text != nullptr) acutNewString(text, node->resval.rstring);
    return node;
}

resbuf* nameNode(int code, int32_t word) {
    resbuf* node = newNode(code);
    node->resval.rlname[0] = word;
    node->resval.rlname[1] = 0;
    return node;
}

resbuf* pointNode(int code, double x, double y, double z) {
    resbuf* node = newNode(code);
    node->resval.rpoint[0] = x;
    node->resval.rpoint[1] = y;
    node->resval.rpoint[2] = z;
    return node;
}

resbuf* chunkNode(const char* bytes, int16_t count) {
    resbuf* node = newNode(1004);
    node->resval.rbinary.clen = count;
    node->resval.rbinary.buf = static_cast<char*>(std::malloc(count));
    std::memcpy(node->resval.rbinary.buf, bytes, count);
    return node;
}

// One node of every kind the rendering tells apart.
resbuf* sampleChain() {
    resbuf* nodes[] = {
        newNode(-3),
        stringNode(1001, L"DEMO_APP"),
        stringNode(1000, L"ID"),
        [] {
            resbuf* n = newNode(1071);
            n->resval.rlong = 42;
            return n;
        }(),
        [] {
            resbuf* n = newNode(1070);
            n->resval.rint = -7;
            return n;
        }(),
        [] {
            resbuf* n = newNode(1040);
            n->resval.rreal = 2.5;
            return n;
        }(),
        pointNode(1010, 1.0, 2.0, 3.0),
        pointNode(RTPOINT, 4.5, 6.0, 0.0),
        chunkNode("\x00\xAB\x7F", 3),
        stringNode(1000, L"100% done"),
        stringNode(1000, nullptr),
        stringNode(-4, L"<and"),
        nameNode(-1, 0x12AB),
        nameNode(-2, 0x12AC),
        nameNode(330, 0x1F),
        nameNode(340, 0x20),
        nameNode(350, 0x21),
        nameNode(360, 0x22),
        nameNode(398, 0x23),
        nameNode(399, 0x24),
        nameNode(RTPICKS, 0x7),
        newNode(-5),
        newNode(-6),
        newNode(RTLB),
        [] {
            resbuf* n = newNode(RTSHORT);
            n->resval.rint = 3;
            return n;
        }(),
        newNode(RTLE),
        newNode(RTNIL),
        newNode(RTT),
        newNode(20),
    };
    for (size_t i = 0; i + 1 < sizeof(nodes) / sizeof(nodes[0]); ++i) {
        nodes[i]->rbnext = nodes[i + 1];
    }
    return nodes[0];
}

}  // namespace

int main() {
    HostModuleLoader host;
    if (!host.load(CADUTIL_MODULE_PATH)) {
        std::fprintf(stderr, "cannot load the module: %s\n", host.error().c_str());
        return 1;
    }
    auto* linker = static_cast<AcRxDynamicLinker*>(acrxSysRegistry()->at(L"DynamicLinker"));
    std::printf("module loaded; the host saw %zu linker calls:", linker->calls().size());
    for (const AcRxDynamicLinker::Call& call : linker->calls()) {
        std::printf(" %ls", call.operation.c_str());
    }
    std::printf("\n\nOne node of every kind, as printResbufChain shows it:");

    resbuf* chain = sampleChain();
    ArxRbOper::printResbufChain(chain);
    acutRelRb(chain);

    std::printf("\n\n");
    if (!host.unload()) {
        std::fprintf(stderr, "the module refused to unload\n");
        return 1;
    }
    std::printf("module unloaded\n");
    return 0;
}
