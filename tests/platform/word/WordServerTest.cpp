/*
 * Checks the word processor server's own behaviour through its COM interfaces: walking cells,
 * adding rows, and which failures leave a description. The fixture starts each test with a fresh
 * application and its documents collection, and the table helper makes a new document for each
 * table it returns. Set-up, injected faults and the reference count go through WordStandIn, while
 * the class identifier and the failure codes come from WordServer. Error information belongs to
 * the thread and is used up by reading, so each description is read right after the call it
 * concerns.
 */
#include <gtest/gtest.h>

#include <string>

#include "ComRuntime.h"
#include "ErrorInfoApi.h"
#include "FaultSites.h"
#include "OptionalArgumentValue.h"
#include "ServerProgramCheck.h"
#include "WordServer.h"
#include "WordStandIn.h"
#include "com_ptr.h"
#include "unique_bstr.h"
#include "unique_variant.h"
#include "word/Cell.h"
#include "word/Documents.h"
#include "word/Range.h"
#include "word/Row.h"
#include "word/Rows.h"
#include "word/Table.h"
#include "word/Tables.h"
#include "word/_Application.h"
#include "word/_Document.h"

namespace {

// The initializer registers the check before main runs, which is the reason for the variable.
// GoogleTest owns the environment from then on and tears it down after the last test.
const auto* const ended = ::testing::AddGlobalTestEnvironment(
    new ServerProgramCheck("the word processor", WordStandIn::stop));

class WordServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CoInitialize(nullptr);
        WordStandIn::reset();
        WordStandIn::install();
        // The first table has rows of two, one and three cells, so a walk cannot rely on a fixed
        // width. The second has a single cell.
        WordStandIn::addTemplate(L"ragged", {{{L"a", L"b"}, {L"c"}, {L"d", L"e", L"f"}}, {{L"x"}}});
        com_ptr<IUnknown> created;
        // CLSCTX_ALL accepts a server in this process as well as one that is a program of its own.
        // The object is asked for as IUnknown first, and its application interface is then
        // queried.
        ASSERT_EQ(CoCreateInstance(WordServer::clsid, nullptr, CLSCTX_ALL, IID_IUnknown,
                                   created.put_void()),
                  S_OK);
        ASSERT_EQ(created.query(Word::IID__Application, application), S_OK);
        ASSERT_EQ(application->get_Documents(documents.put()), S_OK);
    }
    void TearDown() override {
        // Both pointers are released before CoUninitialize, while their apartment still exists.
        // The count is read after it, so a reference left by a test shows up as a leak.
        documents.reset();
        application.reset();
        WordStandIn::reset();
        CoUninitialize();
        EXPECT_EQ(WordStandIn::control().references(), 0);
    }

    // Makes a new document on each call, so tables from two calls belong to different documents
    // even when the index is the same.
    com_ptr<Word::Table> table(long index) {
        unique_variant name;
        VARIANT* value = name.put();
        // The template was added as "ragged"; the capital here shows that names are matched
        // without regard to case.
        value->bstrVal = SysAllocString(L"Ragged");
        value->vt = VT_BSTR;
        VARIANT omitted = omittedArgument();
        com_ptr<Word::_Document> document;
        EXPECT_EQ(documents->Add(value, &omitted, document.put()), S_OK);
        com_ptr<Word::Tables> tables;
        EXPECT_EQ(document->get_Tables(tables.put()), S_OK);
        com_ptr<Word::Table> found;
        EXPECT_EQ(tables->Item(index, found.put()), S_OK);
        return found;
    }

    com_ptr<Word::_Application> application;
    com_ptr<Word::Documents> documents;
};

TEST_F(WordServerTest, NextWalksTheCellsRowByRowAndTextsEndInTheCellMark) {
    com_ptr<Word::Table> ragged = table(1);
    com_ptr<Word::Cell> cell;
    ASSERT_EQ(ragged->Cell(1, 1, cell.put()), S_OK);
    std::wstring walked;
    // Ends on the null cell that a successful get_Next gives after "f", having crossed from the
    // short second row into the longer third.
    while (cell) {
        com_ptr<Word::Range> range;
        ASSERT_EQ(cell->get_Range(range.put()), S_OK);
        unique_bstr text;
        ASSERT_EQ(range->get_Text(text.put()), S_OK);
        walked.append(text.get(), SysStringLen(text.get()));
        com_ptr<Word::Cell> next;
        ASSERT_EQ(cell->get_Next(next.put()), S_OK);
        cell = std::move(next);
    }
    EXPECT_EQ(walked, L"a\r\ab\r\ac\r\ad\r\ae\r\af\r\a");
    // Row 2 has one cell, so (2, 2) is missing although rows 1 and 3 both have a second column.
    EXPECT_EQ(ragged->Cell(2, 2, cell.put()), WordServer::noSuchMember);
}

TEST_F(WordServerTest, RowsAreAddedOnlyAboveRowsOfTheirOwnTable) {
    com_ptr<Word::Table> first = table(1);
    com_ptr<Word::Table> second = table(2);
    com_ptr<Word::Rows> rows;
    com_ptr<Word::Rows> otherRows;
    ASSERT_EQ(first->get_Rows(rows.put()), S_OK);
    ASSERT_EQ(second->get_Rows(otherRows.put()), S_OK);
    com_ptr<Word::Row> foreign;
    ASSERT_EQ(otherRows->Item(1, foreign.put()), S_OK);
    unique_variant before;
    VARIANT* value = before.put();
    // The copy's reference goes to the VARIANT, so foreign and before each release one of their
    // own.
    value->pdispVal = com_ptr<Word::Row>(foreign).detach();
    value->vt = VT_DISPATCH;
    com_ptr<Word::Row> added;
    // The argument is a real row, so its type is accepted, but it belongs to another table. A
    // number, tried next, is refused earlier for its type and so gets a different code.
    EXPECT_EQ(rows->Add(value, added.put()), E_INVALIDARG);
    VARIANT number;
    number.vt = VT_I4;
    number.lVal = 1;
    EXPECT_EQ(rows->Add(&number, added.put()), DISP_E_TYPEMISMATCH);
    VARIANT omitted = omittedArgument();
    EXPECT_EQ(rows->Add(&omitted, added.put()), S_OK);  // below the last row
    long count = 0;
    ASSERT_EQ(rows->get_Count(&count), S_OK);
    // The three original rows and the one appended: the two refused calls added nothing. Row 5 is
    // therefore the first index past the end.
    EXPECT_EQ(count, 4);
    EXPECT_EQ(rows->Item(5, added.put()), WordServer::noSuchMember);
}

// The description the thread's error information gives, taken from it; empty
// when there is none.
std::wstring takenDescription() {
    com_ptr<IErrorInfo> info;
    // Reading removes the error object from the thread, so a later call does not see the same
    // description again.
    if (GetErrorInfo(0, info.put()) != S_OK) return L"";
    unique_bstr description;
    EXPECT_EQ(info->GetDescription(description.put()), S_OK);
    return std::wstring(description.get(), SysStringLen(description.get()));
}

// The server's description of its own failure. Where the server is a program
// of its own, the system (Wine 8) may not carry it across: none is taken then.
void expectDescription(const std::wstring& expected) {
    // Taken before the platform check, so the thread's error information is used up even where the
    // comparison is skipped.
    const std::wstring taken = takenDescription();
#ifdef _WIN32
    // On Windows builds an empty description is tolerated but a wrong one still fails; elsewhere
    // the description has to be there.
    if (taken.empty()) return;
#endif
    EXPECT_EQ(taken, expected);
}

TEST_F(WordServerTest, TheWordProcessorsOwnFailuresAreDescribedAndOthersAreNot) {
    com_ptr<Word::Tables> tables;
    com_ptr<Word::Table> table;
    {
        // The document and the name are gone at the end of this block, so the calls below work
        // with the tables collection alone.
        com_ptr<Word::_Document> document;
        unique_variant name;
        VARIANT* value = name.put();
        value->bstrVal = SysAllocString(L"ragged");
        value->vt = VT_BSTR;
        VARIANT omitted = omittedArgument();
        ASSERT_EQ(documents->Add(value, &omitted, document.put()), S_OK);
        ASSERT_EQ(document->get_Tables(tables.put()), S_OK);
    }
    // The template has two tables, so 3 is the first index that fails.
    EXPECT_EQ(tables->Item(3, table.put()), WordServer::noSuchMember);
    expectDescription(L"The requested member of the collection does not exist.");
    // A call that succeeds, or fails with a code of another kind, leaves
    // nothing, whatever an earlier call left.
    EXPECT_EQ(tables->Item(3, table.put()), WordServer::noSuchMember);
    // The failure just before is left unread on purpose: its description would still be found
    // below if a successful call did not clear it.
    EXPECT_EQ(tables->Item(1, table.put()), S_OK);
    EXPECT_EQ(takenDescription(), L"");
    EXPECT_EQ(tables->Item(3, table.put()), WordServer::noSuchMember);
    // Makes the next count fail with a general code instead of one of the word processor's own.
    // The described failure before it is again unread, so the empty description below shows that
    // this failure cleared the old one without adding its own.
    WordStandIn::control().failAt("word.Tables.Count", 1, FaultSites::Mode::once, E_FAIL);
    long count = 0;
    EXPECT_EQ(tables->get_Count(&count), E_FAIL);
    WordStandIn::control().resetFaults();
    EXPECT_EQ(takenDescription(), L"");
}

TEST_F(WordServerTest, AnUnknownTemplateFailsWithTheWordProcessorsOwnCode) {
    unique_variant name;
    VARIANT* value = name.put();
    value->bstrVal = SysAllocString(L"nowhere");
    value->vt = VT_BSTR;
    VARIANT omitted = omittedArgument();
    com_ptr<Word::_Document> document;
    EXPECT_EQ(documents->Add(value, &omitted, document.put()), WordServer::fileNotFound);
    // The failed call leaves the result variable null, so there is no document to release.
    EXPECT_FALSE(document);
    expectDescription(L"This file could not be found.");
}

}  // namespace
