// What the module relies on from automation strings and values: lengths that
// count every character, embedded nulls included, a copy that owns its own
// string, and clearing that frees what a value holds.

#include <gtest/gtest.h>

#include "ComContract.h"

namespace {

TEST(BstrContract, LengthCountsEveryCharacterAndATerminatorFollows) {
    const OLECHAR text[] = {L'a', L'\0', L'\u00e9', L'\u4e2d'};
    BSTR string = SysAllocStringLen(text, 4);
    ASSERT_NE(string, nullptr);
    EXPECT_EQ(SysStringLen(string), 4u);
    EXPECT_EQ(string[1], L'\0');
    EXPECT_EQ(string[3], L'\u4e2d');
    EXPECT_EQ(string[4], L'\0');
    SysFreeString(string);

    string = SysAllocString(L"ab\u00e9");
    EXPECT_EQ(SysStringLen(string), 3u);
    SysFreeString(string);
    // Without a text, the characters are there to be filled.
    string = SysAllocStringLen(nullptr, 3);
    ASSERT_NE(string, nullptr);
    EXPECT_EQ(SysStringLen(string), 3u);
    EXPECT_EQ(string[3], L'\0');
    SysFreeString(string);

    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    SysFreeString(nullptr);
}

TEST(VariantContract, ACopyOfAStringOwnsItsOwnAndClearingFreesIt) {
    const OLECHAR text[] = {L'x', L'\0', L'y'};
    VARIANT source;
    VariantInit(&source);
    EXPECT_EQ(source.vt, VT_EMPTY);
    source.vt = VT_BSTR;
    source.bstrVal = SysAllocStringLen(text, 3);
    VARIANT copy;
    VariantInit(&copy);
    ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
    EXPECT_EQ(copy.vt, VT_BSTR);
    EXPECT_NE(copy.bstrVal, source.bstrVal);
    EXPECT_EQ(SysStringLen(copy.bstrVal), 3u);
    EXPECT_EQ(copy.bstrVal[2], L'y');
    EXPECT_EQ(VariantClear(&source), S_OK);
    EXPECT_EQ(source.vt, VT_EMPTY);
    EXPECT_EQ(copy.bstrVal[2], L'y');
    EXPECT_EQ(VariantClear(&copy), S_OK);

    // A null string reads as an empty one in the copy too (Wine allocates
    // an empty string there, the stand-in keeps null).
    source.vt = VT_BSTR;
    source.bstrVal = nullptr;
    ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
    EXPECT_EQ(copy.vt, VT_BSTR);
    EXPECT_EQ(SysStringLen(copy.bstrVal), 0u);
    EXPECT_EQ(VariantClear(&copy), S_OK);
}

TEST(VariantContract, ValuesWithoutAStringCopyAsTheyAreAndUnknownTypesAreRefused) {
    VARIANT missing;
    VariantInit(&missing);
    missing.vt = VT_ERROR;
    missing.scode = DISP_E_PARAMNOTFOUND;
    VARIANT copy;
    VariantInit(&copy);
    ASSERT_EQ(VariantCopy(&copy, &missing), S_OK);
    EXPECT_EQ(copy.vt, VT_ERROR);
    EXPECT_EQ(copy.scode, DISP_E_PARAMNOTFOUND);
    EXPECT_EQ(VariantClear(&copy), S_OK);
    EXPECT_EQ(copy.vt, VT_EMPTY);

    VARIANT unknown;
    VariantInit(&unknown);
    unknown.vt = 0x7f;
    EXPECT_EQ(VariantClear(&unknown), DISP_E_BADVARTYPE);
    EXPECT_EQ(unknown.vt, 0x7f);
    EXPECT_EQ(VariantCopy(&copy, &unknown), DISP_E_BADVARTYPE);
}

TEST(VariantContract, AReferenceIsAddedByACopyAndReleasedByClearing) {
    contract::CountedObject object;
    VARIANT held;
    VariantInit(&held);
    held.vt = VT_UNKNOWN;
    held.punkVal = &object;
    VARIANT copy;
    VariantInit(&copy);
    ASSERT_EQ(VariantCopy(&copy, &held), S_OK);
    EXPECT_EQ(copy.punkVal, &object);
    EXPECT_EQ(object.references(), 2);
    EXPECT_EQ(VariantClear(&copy), S_OK);
    EXPECT_EQ(object.references(), 1);
}

}  // namespace
