// What the module relies on from the table of running objects: an object
// entered is found by its class with a new reference, the table holds one
// until the entry is revoked, and nothing is found before COM is started or
// after the revocation.

#include <gtest/gtest.h>

#include "ComContract.h"

namespace {

TEST(RunningObjectContract, AnEntryIsFoundUntilRevoked) {
    contract::CountedObject object;
    IUnknown* found = nullptr;
    DWORD registration = 0;
    EXPECT_EQ(GetActiveObject(contract::kUnknownClass, nullptr, &found), CO_E_NOTINITIALIZED);
    EXPECT_EQ(
        RegisterActiveObject(&object, contract::kUnknownClass, ACTIVEOBJECT_STRONG, &registration),
        CO_E_NOTINITIALIZED);
    EXPECT_EQ(object.references(), 1);

    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(GetActiveObject(contract::kUnknownClass, nullptr, &found), MK_E_UNAVAILABLE);
    EXPECT_EQ(found, nullptr);
    ASSERT_EQ(
        RegisterActiveObject(&object, contract::kUnknownClass, ACTIVEOBJECT_STRONG, &registration),
        S_OK);
    EXPECT_NE(registration, 0u);
    // The table holds the object (how many references it takes is its own).
    const long registered = object.references();
    EXPECT_GT(registered, 1);

    ASSERT_EQ(GetActiveObject(contract::kUnknownClass, nullptr, &found), S_OK);
    EXPECT_EQ(found, &object);
    EXPECT_EQ(object.references(), registered + 1);
    found->Release();

    EXPECT_EQ(RevokeActiveObject(registration, nullptr), S_OK);
    EXPECT_EQ(object.references(), 1);
    EXPECT_EQ(RevokeActiveObject(registration, nullptr), E_INVALIDARG);
    found = nullptr;
    EXPECT_EQ(GetActiveObject(contract::kUnknownClass, nullptr, &found), MK_E_UNAVAILABLE);
    EXPECT_EQ(found, nullptr);
    CoUninitialize();
}

}  // namespace
