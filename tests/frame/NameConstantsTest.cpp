#include <gtest/gtest.h>

#include "AcadFile.h"
#include "AcadString.h"
#include "AcadVar.h"

namespace {

struct NamedConstant {
    const wchar_t* value;
    const wchar_t* expected;
};

TEST(NameConstantsTest, ValuesAreTheHostNames) {
    const NamedConstant constants[] = {
        {AcadVar::adserr, L"errno"},
        {AcadVar::cmdecho, L"cmdecho"},
        {AcadVar::cvport, L"cvport"},
        {AcadVar::filedia, L"filedia"},
        {AcadVar::snapang, L"snapang"},
        {AcadVar::viewdir, L"viewdir"},
        {AcadVar::viewsize, L"viewsize"},
        {AcadString::continuous, L"Continuous"},
        {AcadString::bylayer, L"ByLayer"},
        {AcadString::byblock, L"ByBlock"},
        {AcadString::zero, L"0"},
        {AcadString::wcAll, L"*"},
        {AcadString::nullStr, L""},
        {AcadString::openBrace, L"{"},
        {AcadString::endBrace, L"}"},
        {AcadString::standard, L"Standard"},
        {AcadString::none, L"*NONE*"},
        {AcadString::varies1, L"*VARIES*"},
        {AcadString::varies2, L"VARIES"},
        {AcadFile::ltypesStandard, L"acad.lin"},
        {AcadFile::ltypesComplex, L"ltypeshp.lin"},
    };
    for (const NamedConstant& constant : constants) {
        ASSERT_NE(constant.value, nullptr) << constant.expected;
        EXPECT_STREQ(constant.value, constant.expected);
    }
}

}  // namespace
