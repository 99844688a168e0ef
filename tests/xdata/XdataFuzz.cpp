// libFuzzer entry: each input runs the xdata harness once; a broken rule
// aborts with its description, so the fuzzer keeps the input.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "XdataHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string failure = runXdataHarness(data, size);
    if (!failure.empty()) {
        std::fprintf(stderr, "xdata harness: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
