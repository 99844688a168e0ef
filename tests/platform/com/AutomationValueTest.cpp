/*
 * Checks the building blocks of automation values: BSTR allocation and reallocation, clearing and
 * copying of VARIANTs, reference counting in com_ptr, and the log that ComTrace keeps of cleared
 * values. Ownership is checked in two ways, by comparing string addresses and by reading the
 * reference count of a StandInServer. Where the system supplies the functions on Windows, the
 * parts that need an allocation to fail, or the log, are skipped. Raw strings and variants are
 * handed to owning wrappers only once their pointers are final.
 */
#include <gtest/gtest.h>

#include "ComTrace.h"
#include "FaultSites.h"
#include "Guid.h"
#include "TestDispatch.h"
#include "com_ptr.h"
#include "unique_bstr.h"
#include "unique_variant.h"

namespace {

TEST(BstrTest, KeepsItsLengthAndEmbeddedNulls) {
    // The length is given because the text holds a null: counting up to the terminator would find
    // 1 character instead of 3.
    unique_bstr text(SysAllocStringLen(L"a\0b", 3));
    ASSERT_NE(text.get(), nullptr);
    EXPECT_EQ(SysStringLen(text.get()), 3u);
    EXPECT_EQ(std::wstring(text.get(), 3), std::wstring(L"a\0b", 3));
    // Index 3 lies just past the counted characters; the terminator is there but is not part of
    // the length.
    EXPECT_EQ(text.get()[3], L'\0');

    unique_bstr zeros(SysAllocStringLen(nullptr, 2));
    EXPECT_EQ(std::wstring(zeros.get(), 2), std::wstring(2, L'\0'));
}

TEST(BstrTest, NullCountsAsEmpty) {
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    SysFreeString(nullptr);
}

TEST(BstrTest, AllocationFollowsTheFaultCountdown) {
#ifdef _WIN32
    GTEST_SKIP() << "the system's automation strings are not a fault site";
#endif
    // The countdown of 2 spares the first string and fails the second. The default mode fires
    // once, so the third succeeds again.
    FaultSites::failAt("alloc.com.string", 2);
    unique_bstr first(SysAllocString(L"one"));
    unique_bstr second(SysAllocString(L"two"));
    unique_bstr third(SysAllocString(L"three"));
    FaultSites::reset();
    EXPECT_NE(first.get(), nullptr);
    EXPECT_EQ(second.get(), nullptr);
    EXPECT_NE(third.get(), nullptr);
}

// What SysReAllocStringLen makes of a string, as the system's does it.
TEST(BstrTest, MadeAgainHoldsTheNewTextAndLength) {
    const struct {
        const wchar_t* before;  // null: no string yet
        const wchar_t* from;
        UINT length;
        std::wstring after;
    } cases[] = {
        {nullptr, L"made", 4, L"made"},
        {L"a longer text", L"short", 5, L"short"},
        {L"ab", L"grown well past it", 18, L"grown well past it"},
        {L"x", L"a\0b", 3, std::wstring(L"a\0b", 3)},
        {L"gone", L"", 0, L""},
    };
    for (const auto& c : cases) {
        BSTR text = c.before != nullptr ? SysAllocString(c.before) : nullptr;
        // The call may move the string and update text, so the owner is created only afterwards;
        // an earlier one would keep the old address and free it a second time.
        ASSERT_TRUE(SysReAllocStringLen(&text, c.from, c.length)) << c.after;
        unique_bstr owned(text);
        // Even a length of 0 must leave a real, empty string and not a null pointer.
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(SysStringLen(text), c.length);
        EXPECT_EQ(std::wstring(text, c.length), c.after);
        EXPECT_EQ(text[c.length], L'\0');
    }
}

TEST(BstrTest, MadeAgainWhereItFitsItNeedsNoMemoryAndElseKeepsTheOldOnFailure) {
#ifdef _WIN32
    GTEST_SKIP() << "the system's automation strings are not a fault site";
#endif
    // The text is 15 characters long, and that sets the room tested below. Cutting it to 7 and
    // growing it back to 15 needs no allocation, so the room must be remembered apart from the
    // current length. Only 29 characters need new memory.
    BSTR text = SysAllocString(L"room for eleven");
    FaultSites::failAt("alloc.com.string", 1, FaultSites::Mode::fromThenOn);
    const BSTR before = text;
    EXPECT_TRUE(SysReAllocStringLen(&text, L"shorter", 7));
    EXPECT_EQ(text, before);
    EXPECT_TRUE(SysReAllocStringLen(&text, L"fifteen letters", 15));
    // The failed call must leave both the pointer and the 15 characters as they were, because the
    // caller still owns them.
    EXPECT_FALSE(SysReAllocStringLen(&text, L"longer than there is room for", 29));
    FaultSites::reset();
    unique_bstr owned(text);
    EXPECT_EQ(text, before);
    EXPECT_EQ(std::wstring(text, SysStringLen(text)), L"fifteen letters");
}

class VariantTest : public ::testing::Test {
  protected:
    // Runs after the test's locals are gone and before the server member is destroyed, so a
    // reference still counted here was leaked.
    void TearDown() override { EXPECT_EQ(server.references(), 0); }

    StandInServer server{"test"};
};

TEST_F(VariantTest, ClearFreesTheStringAndReleasesTheReference) {
    VARIANT text;
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocString(L"text");
    EXPECT_EQ(VariantClear(&text), S_OK);
    EXPECT_EQ(text.vt, VT_EMPTY);

    VARIANT object;
    object.vt = VT_DISPATCH;
    // The variant takes over the one reference from make, so clearing it destroys the object.
    object.pdispVal = TestDispatch::make(server, nullptr);
    EXPECT_EQ(server.references(), 1);
    EXPECT_EQ(VariantClear(&object), S_OK);
    EXPECT_EQ(server.objects(), 0);

    // A variant may have an object type and a null pointer; clearing it must not try to release
    // anything.
    VARIANT none;
    none.vt = VT_UNKNOWN;
    none.punkVal = nullptr;
    EXPECT_EQ(VariantClear(&none), S_OK);
}

TEST_F(VariantTest, CopyDuplicatesTheStringAndAddsAReference) {
    unique_variant source;
    VARIANT* text = source.put();
    text->vt = VT_BSTR;
    text->bstrVal = SysAllocString(L"copied");
    unique_variant copy;
    ASSERT_EQ(VariantCopy(copy.put(), text), S_OK);
    // The addresses must differ, because both variants free their own string and a shared one
    // would be freed twice.
    EXPECT_NE(copy.get().bstrVal, source.get().bstrVal);
    EXPECT_STREQ(copy.get().bstrVal, L"copied");

    unique_variant object;
    VARIANT* held = object.put();
    held->vt = VT_DISPATCH;
    held->pdispVal = TestDispatch::make(server, nullptr);
    VARIANT* target = copy.put();  // frees the copied string
    // For an object the pointer is shared and the count goes to 2, one reference for each variant.
    ASSERT_EQ(VariantCopy(target, held), S_OK);
    EXPECT_EQ(copy.get().pdispVal, object.get().pdispVal);
    EXPECT_EQ(server.references(), 2);
}

TEST_F(VariantTest, CopyOfAnUnknownTypeOrThatCannotAllocateLeavesTheDestinationEmpty) {
    VARIANT copy;
    copy.vt = VT_I4;
    copy.lVal = 1;
    VARIANT unknown;
    unknown.vt = 0x7F;
    EXPECT_EQ(VariantCopy(&copy, &unknown), DISP_E_BADVARTYPE);

#ifdef _WIN32
    GTEST_SKIP() << "the system's automation strings are not a fault site";
#endif
    VARIANT source;
    source.vt = VT_BSTR;
    source.bstrVal = SysAllocString(L"copied");
    unique_variant owner(source);
    // Armed after the source string has been made, so the failure hits the copy.
    FaultSites::failAt("alloc.com.string", 1);
    EXPECT_EQ(VariantCopy(&copy, &source), E_OUTOFMEMORY);
    FaultSites::reset();
    // The destination held the number 1 at first. After the failed copy it must be empty, not
    // marked as a string it does not have.
    EXPECT_EQ(copy.vt, VT_EMPTY);
}

TEST_F(VariantTest, ComPtrCountsEveryReference) {
    TestDispatch* object = TestDispatch::make(server, nullptr);
    {
        com_ptr<IDispatch> first(object);  // adds its own
        EXPECT_EQ(server.references(), 2);
        // The test gives up the reference from make, so from here the com_ptr objects alone keep
        // the object alive, and the count drops to 1.
        object->Release();
        com_ptr<IDispatch> copy = first;
        EXPECT_EQ(server.references(), 2);
        // Copying raised the count from 1 to 2; moving passes the reference on, leaves the count
        // alone and empties the source.
        com_ptr<IDispatch> moved = std::move(copy);
        EXPECT_EQ(server.references(), 2);
        EXPECT_FALSE(copy);

        com_ptr<IUnknown> unknown;
        EXPECT_EQ(moved.query(IID_IUnknown, unknown), S_OK);
        EXPECT_EQ(server.references(), 3);
        com_ptr<IUnknown> none;
        // A refused interface must leave the target empty and the count at 3.
        EXPECT_EQ(moved.query(systemGuid(0x12345678), none), E_NOINTERFACE);
        EXPECT_FALSE(none);

        // Between detach and attach the raw pointer carries the reference. Neither call changes
        // the count, unlike the constructor above, which adds one.
        IDispatch* raw = moved.detach();
        EXPECT_EQ(server.references(), 3);
        moved.attach(raw);
        EXPECT_EQ(server.references(), 3);
        *unknown.put() = nullptr;  // put releases what it held
        EXPECT_EQ(server.references(), 2);
    }
    // The references of first and moved, the last two, end with the block.
    EXPECT_EQ(server.objects(), 0);
}

// The log of cleared values grows only while a test records: a client that
// clears values all day keeps no log of them.
TEST(ComTraceTest, ClearsAreLoggedOnlyWhileRecording) {
#ifdef _WIN32
    GTEST_SKIP() << "the system's VariantClear keeps no log";
#else
    VARIANT value;
    VariantInit(&value);
    ComTrace::startRecording();
    ComTrace::stopRecording();
    // Recording has already been stopped, so this clear must leave no entry.
    ASSERT_EQ(VariantClear(&value), S_OK);
    EXPECT_TRUE(ComTrace::clearedTypes().empty());

    ComTrace::startRecording();
    value.vt = VT_ERROR;
    value.scode = DISP_E_PARAMNOTFOUND;
    ASSERT_EQ(VariantClear(&value), S_OK);
    ComTrace::stopRecording();
    // The value is VT_EMPTY by now; had this clear been logged, the list below would hold a second
    // type.
    ASSERT_EQ(VariantClear(&value), S_OK);
    EXPECT_EQ(ComTrace::clearedTypes(), std::vector<VARTYPE>{VT_ERROR});
    EXPECT_EQ(ComTrace::clearedErrors(), std::vector<SCODE>{DISP_E_PARAMNOTFOUND});

    // A new recording starts with empty logs, so the VT_ERROR entry from the last one is gone.
    ComTrace::startRecording();
    EXPECT_TRUE(ComTrace::clearedTypes().empty());
    EXPECT_TRUE(ComTrace::clearedErrors().empty());
    ComTrace::stopRecording();
#endif
}

}  // namespace
