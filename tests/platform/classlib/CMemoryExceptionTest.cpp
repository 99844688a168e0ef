/*
 * Checks that the out-of-memory exception is a single shared object: caught() throws it and
 * returns the pointer, which must be the same again after Delete.
 */
#include <gtest/gtest.h>

#include "CMemoryException.h"

namespace {

CMemoryException* caught() {
    try {
        AfxThrowMemoryException();
    } catch (CMemoryException* error) {
        return error;
    }
    return nullptr;
}

TEST(CMemoryExceptionTest, TheOneExceptionSurvivesDeleteAndIsThrownAgain) {
    CMemoryException* first = caught();
    ASSERT_NE(first, nullptr);
    first->Delete();
    CMemoryException* second = caught();
    EXPECT_EQ(second, first);
    wchar_t message[32];
    ASSERT_TRUE(second->GetErrorMessage(message, 32));
    EXPECT_STREQ(message, L"Out of memory.");
    second->Delete();
}

}  // namespace
