/*
 * Checks the parts of _com_error that need no change to the system's messages: the fallback texts,
 * and the null returned when there is no memory for a text.
 */
#include <gtest/gtest.h>

#include "FaultSites.h"
#include "_com_error.h"

namespace {

TEST(ComErrorTest, NoMemoryForTheTextGivesNoText) {
    // One code with a system text and one that needs the fallback, so both ways of making a text
    // meet the failure.
    for (HRESULT code : {E_POINTER, static_cast<HRESULT>(0x80040205)}) {
        _com_error error(code);
        FaultSites::failAt("alloc.com.message", 1);
        EXPECT_EQ(error.ErrorMessage(), nullptr);
        // Shows that the null came from the armed fault.
        EXPECT_TRUE(FaultSites::anyFired());
        FaultSites::reset();
    }
}

TEST(ComErrorTest, CodesWithoutASystemTextGetTheFallbacks) {
    // Codes in the range that automation servers define, which no system
    // message table holds.
    const struct {
        HRESULT code;
        const wchar_t* message;
    } cases[] = {
        {static_cast<HRESULT>(0x80040205), L"IDispatch error #5"},
        {static_cast<HRESULT>(0x8004FFFF), L"IDispatch error #65023"},
    };
    for (const auto& c : cases) {
        _com_error error(c.code);
        ASSERT_NE(error.ErrorMessage(), nullptr);
        EXPECT_STREQ(error.ErrorMessage(), c.message);
    }
}

}  // namespace
