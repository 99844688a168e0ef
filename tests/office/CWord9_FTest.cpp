#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CWord9_F.h"
#include "ComRuntime.h"
#include "ErrorInfoApi.h"
#include "FaultLoop.h"
#include "FaultSites.h"
#include "MessageBoxRecorder.h"
#include "ServerProgramCheck.h"
#include "TempFolder.h"
#include "WordServer.h"
#include "WordStandIn.h"
#include "_com_error.h"
#include "com_ptr.h"

namespace {

// This runs while globals are initialised, since googletest must have the environment before the
// tests start. Googletest owns the object and deletes it, so nothing else may; the pointer exists
// to give the call a place at namespace scope.
const auto* const ended = ::testing::AddGlobalTestEnvironment(
    new ServerProgramCheck("the word processor", WordStandIn::stop));

using Texts = std::vector<std::vector<std::wstring>>;

// The export with its protected parts in reach.
class WordExport : public CWord9_F {
  public:
    using CWord9_F::SetDataToCells;
    bool holdsApplication() const { return static_cast<bool>(m_pApp); }
    bool holdsDocuments() const { return static_cast<bool>(m_pDocs); }
    // Counts one reference for each pointer that is set, so the result is 0, 1 or 2. It is 1 after
    // an Init that got the application but failed on its documents collection.
    long heldReferences() const { return (m_pApp ? 1 : 0) + (m_pDocs ? 1 : 0); }
};

// The text a report box shows for code.
std::wstring message(HRESULT code) {
    // The text belongs to the error object, so it is copied into the returned string before that
    // object goes. A code without a text gives an empty string, which keeps the comparisons free
    // of null pointers.
    const _com_error error(code);
    return error.ErrorMessage() != nullptr ? error.ErrorMessage() : L"";
}

// The box of one of the word processor's own failures shows its description.
// Where the server is a program of its own, the system (Wine 8) does not
// carry the description across: the system's text for the code then.
void expectDescribedBox(const std::vector<std::wstring>& shown, HRESULT code,
                        const std::wstring& description) {
#ifdef _WIN32
    // The system's text alone is also a pass here. Other content falls through to the exact
    // comparison below, so a wrong text or a second box still fails.
    if (shown == std::vector<std::wstring>{message(code)}) return;
#else
    (void)code;
#endif
    EXPECT_EQ(shown, std::vector<std::wstring>{description});
}

// Init's failure box is this prefix followed directly by the text for the code. When that text
// cannot be had, the prefix stands alone.
const std::wstring installPrefix = L"请安装 Word!\n错误:";

// The order of the items is kept: the first becomes element 0, the value that SetDataToRow and
// SetDataToCol put at the start cell.
CStringArray texts(const std::vector<const wchar_t*>& items) {
    CStringArray array;
    for (const wchar_t* item : items) array.Add(item);
    return array;
}

// Setup leaves the server uninstalled, so a test must call connect or install it itself. That lets
// the tests of a missing server use the same fixture.
class CWord9_FTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WordStandIn::reset();
        CoInitialize(nullptr);
        addReportTemplate();
        WordStandIn::addTemplate(L"Empty", {});
    }
    void TearDown() override {
        releaseHanded();
        word.reset();
        WordStandIn::reset();
        WordStandIn::control().resetFaults();
        FaultSites::reset();
        CoUninitialize();
        EXPECT_EQ(WordStandIn::control().references(), 0);
        EXPECT_EQ(WordStandIn::control().objects(), 0);
    }

    // Table 1 has three rows of three cells and table 2 a single cell. The expected texts and the
    // range limits in the tests, such as row 4 being out of range, rest on this shape.
    static void addReportTemplate() {
        WordStandIn::addTemplate(
            L"Report",
            {{{L"A", L"B", L"a"}, {L"1", L"2", L"3"}, {L"x", L"y", L"z"}}, {{L"second"}}});
    }
    // Takes over the reference that came with the object, so a test must not release a kept object
    // itself. Null is passed through without being stored, which lets a call that is expected to
    // fail be wrapped as well.
    IDispatch* keep(IDispatch* object) {
        if (object != nullptr) handed.push_back(object);
        return object;
    }
    // The list is emptied after the releases because the loops call this repeatedly and TearDown
    // calls it once more; an entry left behind would be released twice.
    void releaseHanded() {
        for (IDispatch* object : handed) object->Release();
        handed.clear();
    }
    // Every object alive on the server is the application (the export's or
    // the running-object table's), the export's documents, or one handed out
    // and kept by the test; in this process every reference is the export's,
    // the table's or the test's too (elsewhere the system holds references of
    // its own).
    void expectOnlyHeldReferences(const char* where = "") const {
        // The application counts once even when both the export and the running-object table hold
        // it. After connect, one NewDoc and one GetTable, with both results kept, the sum is 1
        // application + 1 documents collection + 2 handed out = 4.
        const long objects = (word->holdsApplication() || WordStandIn::running() ? 1 : 0) +
                             (word->holdsDocuments() ? 1 : 0) + static_cast<long>(handed.size());
        EXPECT_EQ(WordStandIn::control().objects(), objects) << where;
#ifndef _WIN32
        // References, unlike objects, are added up per holder: an application held by the export
        // and by the table counts for both. An AddRef without its Release shows here even when the
        // object count is right.
        const long expected = WordStandIn::control().tableReferences() + word->heldReferences() +
                              static_cast<long>(handed.size());
        EXPECT_EQ(WordStandIn::control().references(), expected) << where;
#endif
    }
    // Installing comes first because Init on an uninstalled server fails and shows a box.
    void connect() {
        WordStandIn::install();
        ASSERT_TRUE(word->Init(true));
    }
    // The first table of a new document made from "Report".
    IDispatch* reportTable() {
        // Both the document and the table are kept, so each call adds two entries to the handed
        // list. A later call makes a new document, which leaves the changes made to earlier tables
        // out of its texts.
        IDispatch* document = keep(word->NewDoc(L"report"));
        return keep(word->GetTable(document, 1));
    }
    Texts tableTexts(size_t table = 0) const {
        return WordStandIn::documents().back()->tables[table]->texts();
    }

    MessageBoxRecorder boxes;
    // Held by pointer so that the loops can destroy the export and begin again with an unconnected
    // one inside a single test.
    std::unique_ptr<WordExport> word = std::make_unique<WordExport>();
    std::vector<IDispatch*> handed;
};

// The launch before Init already makes the start count 1, so a count still at 1 afterwards shows
// that Init attached to that program and started no second one.
TEST_F(CWord9_FTest, InitTakesTheRunningWordAndHidesIt) {
    WordStandIn::install();
    WordStandIn::launch(true);
    EXPECT_TRUE(word->Init(false));
    EXPECT_EQ(WordStandIn::started(), 1);
    EXPECT_EQ(WordStandIn::visibleValue(), 0);
    EXPECT_TRUE(boxes.boxes.empty());
    expectOnlyHeldReferences();
}

// The second Init on the same export must reuse the application it holds, which is why Create is
// counted once. VARIANT_TRUE is -1, so the check on 1 tells the two values apart.
TEST_F(CWord9_FTest, InitStartsWordOnceAndShowsItWithOne) {
    WordStandIn::install();
    EXPECT_TRUE(word->Init(true));
    EXPECT_TRUE(word->Init(true));
    EXPECT_EQ(WordStandIn::started(), 1);
    EXPECT_EQ(WordStandIn::control().calls("Create"), 1);
    EXPECT_EQ(WordStandIn::visibleValue(), 1);  // 1, not VARIANT_TRUE
    expectOnlyHeldReferences();
}

// Two ways to fail are covered: first the class is not known at all, then it is installed but
// creating the object fails.
TEST_F(CWord9_FTest, InitThatCannotConnectShowsTheInstallTextAndTheSystemText) {
    EXPECT_FALSE(word->Init(true));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, installPrefix + message(CO_E_CLASSSTRING));
    EXPECT_EQ(boxes.boxes[0].caption, L"错误");
    EXPECT_EQ(boxes.boxes[0].style, MB_OK);
    EXPECT_EQ(boxes.boxes[0].owner, nullptr);

    WordStandIn::install();
    WordStandIn::control().failAt("word.Create", 1, FaultSites::Mode::once, REGDB_E_CLASSNOTREG);
    // The allocation of the system's message text fails as well, so the box has to be built
    // without it.
    FaultSites::failAt("alloc.com.message", 1);  // no text: the prefix alone
    EXPECT_FALSE(word->Init(true));
    EXPECT_EQ(boxes.boxes.back().text, installPrefix);
}

TEST_F(CWord9_FTest, InitFailingAfterConnectingNeverConnectsAgain) {
    WordStandIn::install();
    // The application has been obtained by the time this call fails, so the export is left half
    // connected: it holds the application but no documents collection. The next Init fills in the
    // rest without a second Create.
    WordStandIn::control().failAt("word.Application.Documents", 1, FaultSites::Mode::once, E_FAIL);
    EXPECT_FALSE(word->Init(true));
    EXPECT_EQ(boxes.texts(), std::vector<std::wstring>{installPrefix + message(E_FAIL)});
    EXPECT_EQ(keep(word->NewDoc(L"")), nullptr);  // no documents collection yet
    EXPECT_EQ(boxes.texts().back(), message(E_POINTER));
    EXPECT_TRUE(word->Init(true));
    EXPECT_EQ(WordStandIn::control().calls("Create"), 1);
    expectOnlyHeldReferences();

    // The export still holds its application pointer, so Init asks that dead object again and
    // reports the lost connection. The Create count stays at 1, which shows that no new program is
    // started in its place.
    WordStandIn::control().goAway();  // the user closed Word
    EXPECT_EQ(keep(word->NewDoc(L"")), nullptr);
    EXPECT_EQ(boxes.texts().back(), message(RPC_E_DISCONNECTED));
    EXPECT_FALSE(word->Init(true));
    EXPECT_EQ(boxes.texts().back(), installPrefix + message(RPC_E_DISCONNECTED));
    EXPECT_EQ(WordStandIn::control().calls("Create"), 1);
}

// No server is installed in this test, so the pointer error comes from the export itself.
TEST_F(CWord9_FTest, NewDocBeforeInitShowsThePointerText) {
    EXPECT_EQ(word->NewDoc(L"report"), nullptr);
    EXPECT_EQ(boxes.texts(), std::vector<std::wstring>{message(E_POINTER)});
}

// A null name and an empty one both give a document, the null one checked to have no tables.
// Template names match without regard to case, while the document records the name as it was
// passed.
TEST_F(CWord9_FTest, NewDocMakesDocumentsFromTemplates) {
    connect();
    IDispatch* blank = keep(word->NewDoc(nullptr));
    ASSERT_NE(blank, nullptr);
    EXPECT_TRUE(WordStandIn::documents().back()->tables.empty());
    ASSERT_NE(keep(word->NewDoc(L"")), nullptr);
    ASSERT_NE(keep(word->NewDoc(L"REPORT")), nullptr);
    EXPECT_EQ(WordStandIn::documents().back()->templateName, L"REPORT");
    EXPECT_EQ(tableTexts(1), Texts{{L"second"}});
    EXPECT_EQ(WordStandIn::documents().size(), 3u);
    EXPECT_TRUE(boxes.boxes.empty());
    expectOnlyHeldReferences();

    EXPECT_EQ(word->NewDoc(L"missing"), nullptr);
    expectDescribedBox(boxes.texts(), WordServer::fileNotFound, L"This file could not be found.");
    expectOnlyHeldReferences();
}

// The box says why the word processor failed, as its error information
// describes it; a failure it does not describe shows the system's text, not
// what an earlier call left on the thread.
TEST_F(CWord9_FTest, AFailureShowsTheDescriptionTheWordProcessorGivesIt) {
    connect();
    TempFolder folder;
    TempFolder::write(folder / "text.docx", "not a document");
    const std::string path = (folder / "text.docx").string();
    EXPECT_EQ(word->NewDoc(std::wstring(path.begin(), path.end()).c_str()), nullptr);
    expectDescribedBox(
        boxes.texts(), WordServer::cannotOpen,
        L"This file could not be opened as a document: it is damaged or of another kind.");

    // An error description is planted on this thread by hand. If Init read it without checking
    // that it belongs to the failed call, the box would show "left behind" in place of the
    // system's text.
    com_ptr<ICreateErrorInfo> created;
    com_ptr<IErrorInfo> left;
    ASSERT_EQ(CreateErrorInfo(created.put()), S_OK);
    ASSERT_EQ(created->SetDescription(const_cast<LPOLESTR>(L"left behind")), S_OK);
    ASSERT_EQ(created.query(IID_IErrorInfo, left), S_OK);
    SetErrorInfo(0, left.get());
    // A second export is needed because the fixture's is already connected and would not try to
    // create the application again. With the server uninstalled, that attempt fails with a code
    // that carries no description.
    WordExport unconnected;
    WordStandIn::uninstall();
    EXPECT_FALSE(unconnected.Init(true));
    EXPECT_EQ(boxes.texts().back(), installPrefix + message(CO_E_CLASSSTRING));
    expectOnlyHeldReferences();
}

TEST_F(CWord9_FTest, GetTableHandsOutTablesByNumberAndNothingElse) {
    connect();
    IDispatch* document = keep(word->NewDoc(L"report"));
    IDispatch* empty = keep(word->NewDoc(L"empty"));
    IDispatch* first = keep(word->GetTable(document, 1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(keep(word->GetTable(document, 2)), nullptr);
    // Valid numbers run from 1 to the count of tables. Zero, negative numbers, one past the end, a
    // null document and a table passed as a document all give null without a box.
    const struct {
        IDispatch* document;
        long index;
    } none[] = {{document, 0}, {document, -1}, {document, 3}, {empty, 1},
                {empty, 0},    {nullptr, 1},   {first, 1}};
    for (const auto& c : none) EXPECT_EQ(word->GetTable(c.document, c.index), nullptr) << c.index;
    EXPECT_TRUE(boxes.boxes.empty());
    expectOnlyHeldReferences();
}

TEST_F(CWord9_FTest, ArgumentsThatAreNotTablesAreQuietFailures) {
    connect();
    IDispatch* document = keep(word->NewDoc(L"report"));
    CStringArray values = texts({L"v"});
    CMapStringToString map;
    // The cast gives both items of the braced list the same type, without which the loop would not
    // compile. The document stands for a real object of the wrong kind.
    for (IDispatch* notTable : {static_cast<IDispatch*>(nullptr), document}) {
        EXPECT_FALSE(word->NewRows(notTable, 1, 1));
        EXPECT_FALSE(word->NewRows(notTable, 1));
        EXPECT_FALSE(word->SetDataToCol(notTable, 1, 1, values));
        EXPECT_FALSE(word->SetDataToRow(notTable, 1, 1, values));
        EXPECT_FALSE(word->SetDataToTable(notTable, map));
        EXPECT_EQ(word->SetDataToCells(notTable, 1, values), 0);
    }
    EXPECT_TRUE(boxes.boxes.empty());
    expectOnlyHeldReferences();
}

TEST_F(CWord9_FTest, AFailingQuestionForTheInterfaceReachesTheCaller) {
#ifdef _WIN32
    // Across processes the question is put to the system's proxy: a refusal
    // armed in the server reaches none of the export's calls, and the server,
    // refusing the system's own questions too, keeps objects alive and its
    // program running for good (Wine 8).
    GTEST_SKIP() << "across processes the system's proxy answers the question";
#endif
    connect();
    IDispatch* document = keep(word->NewDoc(L"report"));
    IDispatch* table = keep(word->GetTable(document, 1));
    CStringArray values = texts({L"v"});
    CMapStringToString map;
    // These operations take an object from the caller and so must ask it for its interface first.
    // NewDoc takes none and is left out.
    const std::vector<std::function<void()>> operations = {
        [&] { word->GetTable(document, 1); },
        [&] { word->NewRows(table, 1, 1); },
        [&] { word->NewRows(table, 1); },
        [&] { word->SetDataToCol(table, 1, 1, values); },
        [&] { word->SetDataToRow(table, 1, 1, values); },
        [&] { word->SetDataToTable(table, map); },
    };
    for (HRESULT refusal : {RPC_E_DISCONNECTED, E_FAIL}) {
        WordStandIn::control().refuseQueryInterface(refusal);
        for (const auto& operation : operations) {
            // Starting from S_OK means that an operation which returns quietly, without throwing,
            // fails the comparison below.
            HRESULT caught = S_OK;
            try {
                operation();
            } catch (const _com_error& error) {
                caught = error.Error();
            }
            EXPECT_EQ(caught, refusal);
        }
    }
    // This code means the object is simply not a table, so it gives a quiet false. Other refusals,
    // such as a lost connection, leave the operation as a _com_error and show no box.
    WordStandIn::control().refuseQueryInterface(E_NOINTERFACE);
    EXPECT_FALSE(word->NewRows(table, 1));
    EXPECT_TRUE(boxes.boxes.empty());
    WordStandIn::control().refuseQueryInterface(S_OK);
    expectOnlyHeldReferences();
}

// New rows are empty and push the given row down: with row 2 and count 2, the row "1 2 3" ends up
// as row 4. A count of zero or less succeeds and changes nothing.
TEST_F(CWord9_FTest, NewRowsGoAboveTheRowGivenOrAboveTheLast) {
    connect();
    const struct {
        long row;  // 0: the two-argument form
        long count;
        bool result;
        Texts rows;
    } cases[] = {
        {2,
         2,
         true,
         {{L"A", L"B", L"a"},
          {L"", L"", L""},
          {L"", L"", L""},
          {L"1", L"2", L"3"},
          {L"x", L"y", L"z"}}},
        {3, 1, true, {{L"A", L"B", L"a"}, {L"1", L"2", L"3"}, {L"", L"", L""}, {L"x", L"y", L"z"}}},
        {1, 0, true, {{L"A", L"B", L"a"}, {L"1", L"2", L"3"}, {L"x", L"y", L"z"}}},
        {0,
         2,
         true,
         {{L"A", L"B", L"a"},
          {L"1", L"2", L"3"},
          {L"", L"", L""},
          {L"", L"", L""},
          {L"x", L"y", L"z"}}},
        {0, 0, true, {{L"A", L"B", L"a"}, {L"1", L"2", L"3"}, {L"x", L"y", L"z"}}},
        {0, -3, true, {{L"A", L"B", L"a"}, {L"1", L"2", L"3"}, {L"x", L"y", L"z"}}},
    };
    for (const auto& c : cases) {
        IDispatch* table = reportTable();
        const bool result =
            c.row == 0 ? word->NewRows(table, c.count) : word->NewRows(table, c.row, c.count);
        EXPECT_EQ(result, c.result) << c.row << " " << c.count;
        EXPECT_EQ(tableTexts(), c.rows) << c.row << " " << c.count;
    }
    IDispatch* table = reportTable();
    // Here 0 is passed as a real row number to the three-argument form, unlike in the cases above.
    // Rows 1 to 3 exist, so row 4 is refused, and rows cannot be added below the last one this
    // way.
    for (long row : {0L, 4L, -1L}) EXPECT_FALSE(word->NewRows(table, row, 1)) << row;
    EXPECT_EQ(tableTexts().size(), 3u);
    EXPECT_TRUE(boxes.boxes.empty());
    expectOnlyHeldReferences();
}

// The result tells whether the row or column exists, not whether something was written. Values
// "v0" to "v3" from column 2 of row 1 fill columns 2 and 3; the other two are dropped and the call
// still succeeds.
TEST_F(CWord9_FTest, RowsAndColumnsAreWrittenFromTheirStartCellAndNeverGrow) {
    connect();
    const struct {
        bool column;
        // The number of the column when the flag above is true, otherwise of the row; the start
        // then counts along the other direction. Both begin at 1, so a single value at start 0
        // lands on no cell.
        long index;
        long start;
        std::vector<const wchar_t*> values;
        bool result;
        Texts rows;
    } cases[] = {
        {false,
         1,
         2,
         {L"v0", L"v1", L"v2", L"v3"},
         true,
         {{L"A", L"v0", L"v1"}, {L"1", L"2", L"3"}, {L"x", L"y", L"z"}}},
        {true,
         2,
         2,
         {L"", L"w"},
         true,
         {{L"A", L"B", L"a"}, {L"1", L"", L"3"}, {L"x", L"w", L"z"}}},
        {true, 2, 5, {L"v"}, true, {{L"A", L"B", L"a"}, {L"1", L"2", L"3"}, {L"x", L"y", L"z"}}},
        {false, 3, 0, {L"v"}, true, {{L"A", L"B", L"a"}, {L"1", L"2", L"3"}, {L"x", L"y", L"z"}}},
        {false, 2, 1, {}, true, {{L"A", L"B", L"a"}, {L"1", L"2", L"3"}, {L"x", L"y", L"z"}}},
        {true, 0, 1, {L"v"}, false, {{L"A", L"B", L"a"}, {L"1", L"2", L"3"}, {L"x", L"y", L"z"}}},
        {true, 4, 1, {L"v"}, false, {{L"A", L"B", L"a"}, {L"1", L"2", L"3"}, {L"x", L"y", L"z"}}},
        {false, 4, 1, {L"v"}, false, {{L"A", L"B", L"a"}, {L"1", L"2", L"3"}, {L"x", L"y", L"z"}}},
    };
    for (const auto& c : cases) {
        IDispatch* table = reportTable();
        CStringArray values = texts(c.values);
        const bool result = c.column ? word->SetDataToCol(table, c.index, c.start, values)
                                     : word->SetDataToRow(table, c.index, c.start, values);
        EXPECT_EQ(result, c.result) << c.column << " " << c.index << " " << c.start;
        EXPECT_EQ(tableTexts(), c.rows) << c.column << " " << c.index << " " << c.start;
    }
    EXPECT_TRUE(boxes.boxes.empty());
    expectOnlyHeldReferences();
}

TEST_F(CWord9_FTest, TableTextsAreReplacedByExactKeysWithoutTheirCellMarks) {
    // The cells carry leftover marks on purpose. "A\r\r" must match the key "A", and "\a" must
    // count as empty and match the empty key, while "Ab" and "a" must stay because a key has to
    // equal the whole text, case included.
    WordStandIn::addTemplate(L"marks",
                             {{{L"A", L"B", L"a"}, {L"A\r\r", L"错", L""}, {L"", L"Ab", L"\a"}}});
    connect();
    IDispatch* document = keep(word->NewDoc(L"marks"));
    IDispatch* table = keep(word->GetTable(document, 1));
    CMapStringToString map;
    map.SetAt(L"A", L"alpha");
    map.SetAt(L"错", L"对");
    map.SetAt(L"", L"-");
    map.SetAt(L"alpha", L"twice");  // a value written is not looked up again
    EXPECT_TRUE(word->SetDataToTable(table, map));
    EXPECT_EQ(tableTexts(),
              (Texts{{L"alpha", L"B", L"a"}, {L"alpha", L"对", L"-"}, {L"-", L"Ab", L"-"}}));
    EXPECT_TRUE(boxes.boxes.empty());
    expectOnlyHeldReferences();
}

TEST_F(CWord9_FTest, APositiveResultIsAFailure) {
    connect();
    IDispatch* table = reportTable();
    // S_FALSE is 1, which the usual COM success test accepts; the export must still treat it as a
    // failure. The fault is set after the table is made, so it meets the first row count that
    // NewRows asks for.
    WordStandIn::control().failAt("word.Rows.Count", 1, FaultSites::Mode::once, S_FALSE);
    EXPECT_FALSE(word->NewRows(table, 1, 1));
    EXPECT_EQ(boxes.texts(), std::vector<std::wstring>{message(S_FALSE)});
    expectOnlyHeldReferences();
}

// One guarded operation, run on a fresh connection, document and table.
struct Operation {
    const char* name;
    std::function<long(WordExport&, IDispatch* document, IDispatch* table)> run;
    long success;
    long failure;
    bool secondBox;  // a failure in the cells gives a second box for code 1
};

const Operation operations[] = {
    {"NewDoc",
     [](WordExport& w, IDispatch*, IDispatch*) {
         IDispatch* made = w.NewDoc(L"report");
         if (made != nullptr) made->Release();
         return made != nullptr ? 1L : 0L;
     },
     1, 0, false},
    {"GetTable",
     [](WordExport& w, IDispatch* document, IDispatch*) {
         IDispatch* table = w.GetTable(document, 2);
         if (table != nullptr) table->Release();
         return table != nullptr ? 1L : 0L;
     },
     1, 0, false},
    {"NewRows(row)",
     [](WordExport& w, IDispatch*, IDispatch* t) { return long{w.NewRows(t, 2, 2)}; }, 1, 0, false},
    {"NewRows(last)", [](WordExport& w, IDispatch*, IDispatch* t) { return long{w.NewRows(t, 2)}; },
     1, 0, false},
    {"SetDataToCol",
     [](WordExport& w, IDispatch*, IDispatch* t) {
         return long{w.SetDataToCol(t, 2, 1, texts({L"p", L"q", L"r"}))};
     },
     1, 0, true},
    {"SetDataToRow",
     [](WordExport& w, IDispatch*, IDispatch* t) {
         return long{w.SetDataToRow(t, 3, 2, texts({L"p", L"q"}))};
     },
     1, 0, true},
    {"SetDataToTable",
     [](WordExport& w, IDispatch*, IDispatch* t) {
         // Both keys match a cell of the report's first table, so the walk covers the writing of
         // texts and not just the reading.
         CMapStringToString map;
         map.SetAt(L"2", L"two");
         map.SetAt(L"z", L"zed");
         return long{w.SetDataToTable(t, map)};
     },
     1, 0, false},
};

// For each operation, n picks the call that fails. The loop ends at the first n that is larger
// than the number of calls the operation makes, because then nothing fires and the run must
// succeed.
TEST_F(CWord9_FTest, EveryWordCallOfEveryOperationFailsInTurn) {
    for (const Operation& op : operations) {
        for (long n = 1;; ++n) {
            word = std::make_unique<WordExport>();
            connect();
            IDispatch* document = keep(word->NewDoc(L"report"));
            IDispatch* table = keep(word->GetTable(document, 1));
            boxes.boxes.clear();
            // Armed after the connection, document and table are made, so n counts the calls of
            // the operation alone.
            WordStandIn::control().failAt("word", n, FaultSites::Mode::once, E_FAIL);
            const long result = op.run(*word, document, table);
            const std::string fired = WordStandIn::control().firstFired();
            WordStandIn::control().resetFaults();
            const std::string where = std::string(op.name) + " call " + std::to_string(n);
            expectOnlyHeldReferences(where.c_str());
            if (fired.empty()) {
                EXPECT_EQ(result, op.success) << where;
                EXPECT_TRUE(boxes.boxes.empty()) << where;
                // This leaves the document and table of the last run in the handed list. The next
                // operation's counts include them through the list's size, and they are released
                // with its own.
                break;
            }
            // A cell that cannot be fetched is skipped like one outside the table, so the
            // operation still succeeds.
            if (fired == "word.Cells.Item") {  // a cell that cannot be fetched: quiet
                EXPECT_EQ(result, op.success) << where;
                EXPECT_TRUE(boxes.boxes.empty()) << where;
            } else {
                // Inside the cells the failure is reported, then raised again.
                const std::string& site = fired;
                // The search from position 0 is a test for a prefix, so it takes in the sites of a
                // cell and of the cells collection. Fetching a cell was dealt with in the branch
                // above.
                const bool inCells = site.rfind("word.Cell", 0) == 0 || site == "word.Range.Text";
                std::vector<std::wstring> expected{message(E_FAIL)};
                // Writing a row or column reports the failure where it happens and again in the
                // outer method, the second time for code 1. SetDataToTable shows one box for the
                // same failures.
                if (op.secondBox && inCells) expected.push_back(message(1));
                EXPECT_EQ(result, op.failure) << where << " at " << fired;
                EXPECT_EQ(boxes.texts(), expected) << where << " at " << fired;
            }
            releaseHanded();
            word.reset();
            WordStandIn::reset();
            EXPECT_EQ(WordStandIn::control().references(), 0) << where;
            addReportTemplate();
        }
    }
}

TEST_F(CWord9_FTest, EveryWordCallOfInitFailsInTurn) {
    // With a program already running Init attaches to it, otherwise it has to create one, so the
    // two passes walk different calls.
    for (bool running : {true, false}) {
        for (long n = 1;; ++n) {
            WordStandIn::reset();
            WordStandIn::install();
            if (running) WordStandIn::launch(false);
            word = std::make_unique<WordExport>();
            boxes.boxes.clear();
            WordStandIn::control().failAt("word", n, FaultSites::Mode::once, E_FAIL);
            const bool result = word->Init(true);
            const bool fired = WordStandIn::control().anyFired();
            WordStandIn::control().resetFaults();
            expectOnlyHeldReferences();
            if (!fired) {
                EXPECT_TRUE(result);
                EXPECT_TRUE(boxes.boxes.empty());
                break;
            }
            EXPECT_FALSE(result) << running << " " << n;
            // Whichever call fails, Init shows exactly one box, and it has the install prefix even
            // when Word was found.
            EXPECT_EQ(boxes.texts(), std::vector<std::wstring>{installPrefix + message(E_FAIL)});
            word.reset();
        }
    }
}

// Strings fail to allocate in turn, the server's included, once and from then
// on: the operation reports each failure and leaves no reference behind.
TEST_F(CWord9_FTest, EveryStringAllocationFailsInTurn) {
#ifdef _WIN32
    GTEST_SKIP() << "the system's automation strings are not a fault site";
#endif
    const std::vector<std::wstring> outOfMemory{message(E_OUTOFMEMORY)};
    // The first text is the one shown for an exception that is not a COM error. In the row and
    // column operations it can be followed by the box for code 1, as the outer method reports the
    // failure again; elsewhere it stands alone.
    const std::vector<std::wstring> libraryOutOfMemory{L"不能处理的异常!", message(1)};
    const std::vector<std::wstring> libraryInTable{L"不能处理的异常!"};
    for (const Operation& op : operations) {
        SCOPED_TRACE(op.name);
        fault_loop::walk("alloc.com.string", [&](fault_loop::FaultPoint& point) {
            word = std::make_unique<WordExport>();
            connect();
            IDispatch* document = keep(word->NewDoc(L"report"));
            IDispatch* table = keep(word->GetTable(document, 1));
            boxes.boxes.clear();
            // The operation alone runs inside the fault point; connecting and making the table
            // stay outside, so a failed string there cannot spoil the setup.
            const long result = point.run([&] { return op.run(*word, document, table); });
            expectOnlyHeldReferences();
            if (point.faulted()) {
                EXPECT_EQ(result, op.failure);
                const auto shown = boxes.texts();
                // Which of the three results appears depends on whose string failed, so each is
                // accepted. An empty list or other text is not, so no failure passes unreported.
                EXPECT_TRUE(shown == outOfMemory || shown == libraryOutOfMemory ||
                            shown == libraryInTable);
            } else {
                EXPECT_EQ(result, op.success);
                EXPECT_TRUE(boxes.boxes.empty());
            }
            // The walk calls this function again for the next string, so it must leave the fixture
            // as it found it, with the report template in place.
            releaseHanded();
            word.reset();
            WordStandIn::reset();
            addReportTemplate();
        });
    }
}

}  // namespace
