// What the module relies on from starting COM and finding classes: a count
// of initialisations per thread, and the answers for a class that is not
// there.

#include "ComContract.h"

#include <gtest/gtest.h>

namespace {

TEST(ComContract, InitialisationCountsAndCreationNeedsIt) {
    IUnknown* object = nullptr;
    EXPECT_EQ(CoCreateInstance(contract::kUnknownClass, nullptr, CLSCTX_ALL, IID_IUnknown,
                               reinterpret_cast<void**>(&object)),
              CO_E_NOTINITIALIZED);
    EXPECT_EQ(object, nullptr);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    CoUninitialize();
    // Still initialised once.
    EXPECT_EQ(CoCreateInstance(contract::kUnknownClass, nullptr, CLSCTX_ALL, IID_IUnknown,
                               reinterpret_cast<void**>(&object)),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
    CoUninitialize();
}

TEST(ComContract, AnUnknownProgramIdentifierHasNoClass) {
    for (const bool initialised : {false, true}) {
        if (initialised) {
            ASSERT_EQ(CoInitialize(nullptr), S_OK);
        }
        CLSID clsid{};
        EXPECT_EQ(CLSIDFromProgID(L"Cadutil.NoSuchProgram", &clsid), CO_E_CLASSSTRING);
        EXPECT_EQ(CLSIDFromProgID(nullptr, &clsid), E_INVALIDARG);
        if (initialised) CoUninitialize();
    }
}

}  // namespace
