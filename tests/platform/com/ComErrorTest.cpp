/*
 * Checks the message and description that _com_error gives for a failure, and the error
 * information that COM keeps for each thread. The information is built by describing(), then
 * either set on the thread and taken back, or handed to a _com_error that owns it. The thread's
 * slot outlives a test, so what is set there has to be taken or cleared before the test ends.
 */
#include <gtest/gtest.h>

#include "ErrorInfoApi.h"
#include "FaultSites.h"
#include "_com_error.h"
#include "com_ptr.h"
#include "unique_bstr.h"

namespace {

TEST(ComErrorTest, NoMemoryForTheTextGivesNoText) {
    for (HRESULT code : {E_POINTER, static_cast<HRESULT>(0x80040205)}) {
        _com_error error(code);
        // Armed after the error is constructed: the text is made when ErrorMessage is called. The
        // check on anyFired shows that null came from the failed allocation and not from a missing
        // text.
        FaultSites::failAt("alloc.com.message", 1);
        EXPECT_EQ(error.ErrorMessage(), nullptr);
        EXPECT_TRUE(FaultSites::anyFired());
        FaultSites::reset();
    }
}

TEST(ComErrorTest, CodesWithoutASystemTextGetTheFallbacks) {
    // Codes in the range that automation servers define, which no system
    // message table holds.
    const struct {
        // The number in the fallback is the code less 0x80040200: 0x80040205 gives 5, and
        // 0x8004FFFF gives 0xFDFF, which is 65023.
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

// Error information with the given description, held by the caller.
com_ptr<IErrorInfo> describing(const wchar_t* description) {
    com_ptr<ICreateErrorInfo> created;
    com_ptr<IErrorInfo> info;
    EXPECT_EQ(CreateErrorInfo(created.put()), S_OK);
    EXPECT_EQ(created->SetDescription(const_cast<LPOLESTR>(description)), S_OK);
    EXPECT_EQ(created.query(IID_IErrorInfo, info), S_OK);
    return info;
}

TEST(ErrorInfoTest, TheThreadKeepsTheLastInformationSetUntilItIsTaken) {
    com_ptr<IErrorInfo> taken;
    EXPECT_EQ(GetErrorInfo(0, taken.put()), S_FALSE);
    EXPECT_FALSE(taken);
    {
        // The thread keeps its own reference, since the temporary com_ptr lets go of its own at
        // the end of the statement.
        SetErrorInfo(0, describing(L"first").get());
        SetErrorInfo(0, describing(L"second").get());  // releases the first
    }
    ASSERT_EQ(GetErrorInfo(0, taken.put()), S_OK);
    unique_bstr description;
    ASSERT_EQ(taken->GetDescription(description.put()), S_OK);
    EXPECT_STREQ(description.get(), L"second");
    EXPECT_EQ(GetErrorInfo(0, taken.put()), S_FALSE);  // taken once only
    SetErrorInfo(0, describing(L"cleared").get());
    // Setting null empties the slot, so the information set just before can no longer be taken.
    SetErrorInfo(0, nullptr);
    EXPECT_EQ(GetErrorInfo(0, taken.put()), S_FALSE);
}

TEST(ErrorInfoTest, AnAutomationErrorGivesTheDescriptionOfItsInformation) {
    const _com_error bare(E_FAIL);
    EXPECT_EQ(bare.Description(), nullptr);
    // detach hands the reference to the error, which releases it; passing get() would let the
    // temporary release it as well.
    _com_error described(E_FAIL, describing(L"why it failed").detach());
    ASSERT_NE(described.Description(), nullptr);
    EXPECT_STREQ(described.Description(), L"why it failed");
    const _com_error copy(described);
    described = bare;  // the copy keeps its own reference
    ASSERT_NE(copy.Description(), nullptr);
    EXPECT_STREQ(copy.Description(), L"why it failed");
    EXPECT_EQ(described.Description(), nullptr);
    // An empty description, or one that cannot be had, is none.
    EXPECT_EQ(_com_error(E_FAIL, describing(L"").detach()).Description(), nullptr);
#ifdef _WIN32
    GTEST_SKIP() << "the system's automation strings are not a fault site";
#endif
    const _com_error unavailable(E_FAIL, describing(L"lost").detach());
    // The information already holds its text, so the allocation that fails is the one for the
    // string handed out, and Description answers null instead of throwing.
    FaultSites::failAt("alloc.com.string", 1);
    EXPECT_EQ(unavailable.Description(), nullptr);
    FaultSites::reset();
}

}  // namespace
