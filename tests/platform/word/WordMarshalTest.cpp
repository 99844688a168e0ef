/*
 * Reaches a word processor's COM objects from a second apartment and checks that calls, texts,
 * failures and null results survive the marshalling. The fixture creates the application in the
 * test's own thread and registers the type library first, because the interfaces cannot be
 * marshalled without it. A test then either receives a proxy through withMarshalledApplication or
 * lets the export class connect from the other apartment by itself. Results are judged twice: by
 * what the calls hand back there, and by what madeTable reads straight from the server's own
 * objects afterwards.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "CWord9_F.h"
#include "ComRuntime.h"
#include "ErrorInfoApi.h"
#include "FaultSites.h"
#include "MessageBoxRecorder.h"
#include "OptionalArgumentValue.h"
#include "OtherApartment.h"
#include "WordServer.h"
#include "WordTypeLibrary.h"
#include "_com_error.h"
#include "com_ptr.h"
#include "unique_bstr.h"
#include "unique_variant.h"
#include "word/Cell.h"
#include "word/Cells.h"
#include "word/Column.h"
#include "word/Columns.h"
#include "word/Documents.h"
#include "word/Range.h"
#include "word/Row.h"
#include "word/Rows.h"
#include "word/Table.h"
#include "word/Tables.h"
#include "word/_Application.h"
#include "word/_Document.h"

namespace {

using ::testing::AnyOf;
using ::testing::ElementsAre;
using Texts = std::vector<std::vector<std::wstring>>;

// Three rows of three cells, and the tests count on that shape: (3, 3) is the last cell, row 9
// does not exist, and "Total" sits in the last row, so rows inserted above it push it down.
const Texts parts = {{L"Part", L"Qty", L"Note"}, {L"Nut", L"4", L""}, {L"Total", L"4", L""}};
// Accented, CJK and a character beyond the basic plane (a surrogate pair in
// UTF-16).
const std::wstring accented = L"Écrou à œil, Größe Ø8";
const std::wstring cjk = L"螺母 数量 \U00020000";

// Fills value with a copy of text; its address, for an argument.
VARIANT* textArgument(unique_variant& value, const wchar_t* text) {
    // The string becomes part of value and the returned pointer points into it, so value has to
    // stay alive until the call that takes the argument has returned.
    VARIANT* filled = value.put();
    filled->bstrVal = SysAllocString(text);
    filled->vt = VT_BSTR;
    return filled;
}

// Fills value with a number; its address, for an argument.
VARIANT* numberArgument(unique_variant& value, long number) {
    VARIANT* filled = value.put();
    filled->lVal = number;
    filled->vt = VT_I4;
    return filled;
}

std::wstring textOf(BSTR text) {
    // The length comes from the BSTR's own count and not from a terminator, so an embedded null
    // character would be kept and would show up in a comparison.
    return std::wstring(text, SysStringLen(text));
}

// The description of the error information left on the calling thread, empty
// for none.
std::wstring errorDescription() {
    com_ptr<IErrorInfo> info;
    // GetErrorInfo takes the error object off the thread as it hands it over, so a second call
    // after the same failure finds nothing. It answers S_FALSE when there is none, hence the test
    // against S_OK and not for failure.
    if (GetErrorInfo(0, info.put()) != S_OK || !info) return {};
    unique_bstr description;
    info->GetDescription(description.put());
    return textOf(description.get());
}

// The word processor's objects live in this thread's apartment, with the
// type library of their interfaces registered; the tests reach them from
// another.
class WordMarshalTest : public ::testing::Test {
  protected:
    // The order matters: COM is initialized before any object is made, the server is reset before
    // the template is added, and the type library and the server are installed before
    // CoCreateInstance needs them. The template "Parts" holds one table, so the tests find it as
    // number 1.
    void SetUp() override {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        WordServer::reset();
        ASSERT_EQ(WordTypeLibrary::install(), S_OK);
        WordServer::install();
        WordServer::addTemplate(L"Parts", {parts});
        ASSERT_EQ(CoCreateInstance(WordServer::clsid, nullptr, CLSCTX_INPROC_SERVER,
                                   Word::IID__Application, application.put_void()),
                  S_OK);
    }
    void TearDown() override {
        // The application is released while its apartment still exists. The reference count is
        // checked last, after CoUninitialize, so that references held for marshalling are gone too
        // and what remains is a real leak.
        application.reset();
        WordServer::reset();
        WordTypeLibrary::uninstall();
        FaultSites::reset();
        CoUninitialize();
        EXPECT_EQ(WordServer::control().references(), 0);
    }

    // Runs body in another apartment with the application marshalled there.
    void withMarshalledApplication(const std::function<void(Word::_Application*)>& body) {
        // The stream carries the interface across once: it is written here, in the apartment that
        // owns the application, and is read and released by CoGetInterfaceAndReleaseStream in the
        // other. The lambda uses this function's locals by reference, which relies on
        // inOtherApartment returning after the lambda has finished.
        IStream* stream = nullptr;
        ASSERT_EQ(CoMarshalInterThreadInterfaceInStream(Word::IID__Application, application.get(),
                                                        &stream),
                  S_OK);
        const Word::_Application* direct = application.get();
        inOtherApartment([&] {
            com_ptr<Word::_Application> proxy;
            ASSERT_EQ(
                CoGetInterfaceAndReleaseStream(stream, Word::IID__Application, proxy.put_void()),
                S_OK);
            // An equal pointer would mean that the calls go straight to the object, and the tests
            // would pass without any marshalling. A failed assertion here leaves the lambda, so
            // body does not run.
            ASSERT_NE(proxy.get(), direct);
            // The pointer is lent to body for the length of the call; the proxy is released in
            // this apartment when the lambda ends.
            body(proxy.get());
        });
    }

    // The texts of the first table of the one document made.
    static Texts madeTable() {
        // Looks at the server's objects directly, without COM, so a mistake in the proxies cannot
        // hide itself by reading back what it wrote. ADD_FAILURE is used because the function
        // returns a value, which an ASSERT would not allow.
        const auto& documents = WordServer::documents();
        if (documents.size() != 1 || documents[0]->tables.empty()) {
            ADD_FAILURE() << documents.size() << " documents made, not one with a table";
            return {};
        }
        return documents[0]->tables[0]->texts();
    }

    com_ptr<Word::_Application> application;
};

// The first table of a new document made from "Parts", reached from
// application.
com_ptr<Word::Table> partsTable(Word::_Application* application) {
    // Gives null, with a failure recorded, when a step goes wrong, so callers assert the result
    // before using it. The document and its tables collection are released on return, and the
    // caller holds the table alone.
    com_ptr<Word::Documents> documents;
    EXPECT_EQ(application->get_Documents(documents.put()), S_OK);
    unique_variant name;
    VARIANT omitted = omittedArgument();
    com_ptr<Word::_Document> document;
    com_ptr<Word::Tables> tables;
    com_ptr<Word::Table> table;
    // Each call in the chain runs only when the ones before it succeeded, so no null pointer is
    // followed. Collections count from 1, and the table wanted is number 1.
    if (!documents ||
        documents->Add(textArgument(name, L"Parts"), &omitted, document.put()) != S_OK ||
        document->get_Tables(tables.put()) != S_OK || tables->Item(1, table.put()) != S_OK)
        ADD_FAILURE() << "no table of a new document";
    return table;
}

TEST_F(WordMarshalTest, TheExportsWalkOfATableWorksThroughTheProxies) {
    // The table as the walk below leaves it.
    const Texts made = {parts[0], parts[1], {accented, cjk, L""}, parts[2], {L"", L"", L""}};
    withMarshalledApplication([&](Word::_Application* word) {
        ASSERT_EQ(word->put_Visible(VARIANT_TRUE), S_OK);
        // Starts as the opposite of the expected value, so a call that succeeds without writing
        // its result is caught.
        VARIANT_BOOL visible = VARIANT_FALSE;
        ASSERT_EQ(word->get_Visible(&visible), S_OK);
        EXPECT_EQ(visible, VARIANT_TRUE);

        com_ptr<Word::Documents> documents;
        ASSERT_EQ(word->get_Documents(documents.put()), S_OK);
        unique_variant name;
        VARIANT omitted = omittedArgument();
        com_ptr<Word::_Document> document;
        ASSERT_EQ(documents->Add(textArgument(name, L"Parts"), &omitted, document.put()), S_OK);
        long count = 0;
        ASSERT_EQ(documents->get_Count(&count), S_OK);
        EXPECT_EQ(count, 1);
        unique_variant first;
        com_ptr<Word::_Document> again;
        // Items of this collection are chosen by a VARIANT, here the number 1, whereas the tables
        // and cells below take a plain long.
        ASSERT_EQ(documents->Item(numberArgument(first, 1), again.put()), S_OK);
        ASSERT_TRUE(again);

        com_ptr<Word::Tables> tables;
        ASSERT_EQ(document->get_Tables(tables.put()), S_OK);
        ASSERT_EQ(tables->get_Count(&count), S_OK);
        EXPECT_EQ(count, 1);
        com_ptr<Word::Table> table;
        ASSERT_EQ(tables->Item(1, table.put()), S_OK);

        // A row above the last (given as the row object itself), then one at
        // the end (the row omitted).
        com_ptr<Word::Rows> rows;
        ASSERT_EQ(table->get_Rows(rows.put()), S_OK);
        com_ptr<Word::Row> last;
        ASSERT_EQ(rows->get_Last(last.put()), S_OK);
        unique_variant before;
        VARIANT* beforeLast = before.put();
        // Copying last takes a second reference and detach hands that one to the VARIANT. Storing
        // the plain pointer would leave last and the VARIANT releasing the same reference.
        beforeLast->pdispVal = com_ptr<Word::Row>(last).detach();  // the value's own reference
        beforeLast->vt = VT_DISPATCH;
        com_ptr<Word::Row> added;
        ASSERT_EQ(rows->Add(beforeLast, added.put()), S_OK);
        com_ptr<Word::Row> appended;
        ASSERT_EQ(rows->Add(&omitted, appended.put()), S_OK);
        ASSERT_EQ(rows->get_Count(&count), S_OK);
        EXPECT_EQ(count, 5);

        com_ptr<Word::Cells> cells;
        ASSERT_EQ(added->get_Cells(cells.put()), S_OK);
        ASSERT_EQ(cells->get_Count(&count), S_OK);
        EXPECT_EQ(count, 3);
        const std::wstring written[] = {accented, cjk};
        // Columns count from 1 but the array from 0: column 2 gets written[1], the CJK text. The
        // third cell is left alone and stays empty, as in made.
        for (long column = 1; column <= 2; ++column) {
            com_ptr<Word::Cell> cell;
            com_ptr<Word::Range> range;
            ASSERT_EQ(cells->Item(column, cell.put()), S_OK);
            ASSERT_EQ(cell->get_Range(range.put()), S_OK);
            unique_bstr text(SysAllocString(written[column - 1].c_str()));
            ASSERT_EQ(range->put_Text(text.get()), S_OK);
        }

        com_ptr<Word::Columns> columns;
        ASSERT_EQ(table->get_Columns(columns.put()), S_OK);
        ASSERT_EQ(columns->get_Count(&count), S_OK);
        EXPECT_EQ(count, 3);
        com_ptr<Word::Column> second;
        ASSERT_EQ(columns->Item(2, second.put()), S_OK);
        com_ptr<Word::Cells> down;
        ASSERT_EQ(second->get_Cells(down.put()), S_OK);
        ASSERT_EQ(down->get_Count(&count), S_OK);
        // A column's cells follow the rows added since the document was made: 3 + 2 = 5.
        EXPECT_EQ(count, 5);

        // Every cell in turn, from the first to the null after the last.
        com_ptr<Word::Cell> cell;
        ASSERT_EQ(table->Cell(1, 1, cell.put()), S_OK);
        std::vector<std::wstring> walked;
        // The end is a null cell from a get_Next that still answers S_OK, so the loop tests the
        // pointer and not the code. With five rows of three it runs 15 times. A fresh next each
        // time gives the call an empty variable to fill.
        while (cell) {
            com_ptr<Word::Range> range;
            ASSERT_EQ(cell->get_Range(range.put()), S_OK);
            unique_bstr text;
            ASSERT_EQ(range->get_Text(text.put()), S_OK);
            walked.push_back(textOf(text.get()));
            com_ptr<Word::Cell> next;
            ASSERT_EQ(cell->get_Next(next.put()), S_OK);
            cell = std::move(next);
        }
        // A cell's range text ends in a carriage return and a bell character, so "Part" is read as
        // "Part\r\a". The server's own texts, compared after the lambda, come without that mark.
        std::vector<std::wstring> expected;
        for (const auto& row : made)
            for (const std::wstring& text : row) expected.push_back(text + L"\r\a");
        EXPECT_EQ(walked, expected);
    });
    EXPECT_EQ(madeTable(), made);
    EXPECT_EQ(WordServer::visibleValue(), VARIANT_TRUE);
}

// A result variable as a caller may leave it before a call: holding an old
// pointer, which a call that hands out nothing must not leave there.
template <class Result>
Result* stale() {
    // The address is compared with null and not followed. A com_ptr could not hold it, since its
    // destructor would release an object that is not there, so the cases below use plain pointers.
    return reinterpret_cast<Result*>(static_cast<std::uintptr_t>(0x1000));
}

// A failing call through the proxies: what it answers, whether its result
// variable is left null, and the description of the error information it
// leaves on the thread (empty for none).
struct Failing {
    const char* call;
    // Each case sets cleared itself because the result variables differ in type: a cell, a row or
    // a collection of columns.
    std::function<HRESULT(Word::Table*, bool& cleared)> make;
    HRESULT expected;
    std::wstring description;
};

TEST_F(WordMarshalTest, FailuresReachTheCallerUnchangedWithNoResult) {
    const std::vector<Failing> cases = {
        {"a table's missing cell",
         [](Word::Table* table, bool& cleared) {
             Word::Cell* cell = stale<Word::Cell>();
             // The table has three rows, so row 9 is missing although column 1 exists.
             const HRESULT made = table->Cell(9, 1, &cell);
             cleared = cell == nullptr;
             return made;
         },
         WordServer::noSuchMember, L"The requested member of the collection does not exist."},
        {"a row to add above that is no row",
         [](Word::Table* table, bool& cleared) {
             com_ptr<Word::Rows> rows;
             // E_UNEXPECTED differs from every expected code in the list, so a failure in the
             // preparation cannot pass for the failure under test.
             if (table->get_Rows(rows.put()) != S_OK) return E_UNEXPECTED;
             unique_variant notARow;
             Word::Row* row = stale<Word::Row>();
             // A number is a valid VARIANT but not a row object, and row positions are not
             // accepted as numbers, even though row 2 exists.
             const HRESULT made = rows->Add(numberArgument(notARow, 2), &row);
             cleared = row == nullptr;
             return made;
         },
         DISP_E_TYPEMISMATCH, L""},
        {"a failure of the server's own code injected",
         [](Word::Table* table, bool& cleared) {
             // The fault is set just before the call it is meant for. The code has no description
             // of its own, so it shows that a failure code passes through the proxies unaltered;
             // the cast is needed because the value exceeds the largest positive int.
             FaultSites::failAt("word.Table.Columns", 1, FaultSites::Mode::once,
                                static_cast<int>(0x800A1234));
             Word::Columns* columns = stale<Word::Columns>();
             const HRESULT made = table->get_Columns(&columns);
             cleared = columns == nullptr;
             return made;
         },
         static_cast<HRESULT>(0x800A1234), L""},
    };
    withMarshalledApplication([&](Word::_Application* word) {
        // One table serves all the cases, which works because each case fails and so leaves its
        // three rows as they were.
        com_ptr<Word::Table> table = partsTable(word);
        ASSERT_TRUE(table);
        for (const Failing& failing : cases) {
            // Starts as false for each case, so a case that returns before its call cannot count
            // as having cleared the result.
            bool cleared = false;
            EXPECT_EQ(failing.make(table.get(), cleared), failing.expected) << failing.call;
            EXPECT_TRUE(cleared) << failing.call;
            // The system may leave the server's error information behind in
            // its apartment (Wine's does); what reaches the caller is the
            // server's or none.
            const std::wstring description = errorDescription();
            EXPECT_TRUE(description.empty() || description == failing.description)
                << failing.call << ": " << description;
        }
    });
}

TEST_F(WordMarshalTest, TheCellAfterTheLastIsASuccessWithNoCell) {
    withMarshalledApplication([](Word::_Application* word) {
        com_ptr<Word::Table> table = partsTable(word);
        ASSERT_TRUE(table);
        com_ptr<Word::Cell> last;
        ASSERT_EQ(table->Cell(3, 3, last.put()), S_OK);
        // Holds the last cell's address without a reference of its own, so a null afterwards
        // proves that the successful call wrote the variable.
        Word::Cell* next = last.get();
        EXPECT_EQ(last->get_Next(&next), S_OK);
        EXPECT_EQ(next, nullptr);
    });
}

// The export with the application it connected to in reach.
class WordExport : public CWord9_F {
  public:
    // The pointer is lent, without a reference for the caller, and serves to be compared with the
    // direct one.
    const Word::_Application* connected() const { return m_pApp.get(); }
};

CStringArray texts(const std::vector<std::wstring>& items) {
    CStringArray array;
    for (const std::wstring& item : items) array.Add(item.c_str());
    return array;
}

TEST_F(WordMarshalTest, TheExportRunsInAnotherApartmentOnTheRunningWordProcessor) {
    // Stands outside the lambda so that it is in place for the whole run in the other apartment
    // and can still be read afterwards.
    MessageBoxRecorder boxes;
    const Word::_Application* direct = application.get();
    inOtherApartment([&] {
        WordExport word;
        ASSERT_TRUE(word.Init(true));
        // The pointer differs from the direct one because the export holds a proxy to the same
        // application; that no second one was started is checked at the end.
        EXPECT_NE(word.connected(), direct);
        IDispatch* document = word.NewDoc(L"Parts");
        ASSERT_NE(document, nullptr);
        IDispatch* table = word.GetTable(document, 1);
        ASSERT_NE(table, nullptr);
        // Two blank rows go in above the last, giving Part, Nut, blank, blank, Total. The row call
        // then fills row 3 from column 1, the column call fills column 3 from row 4 down, reaching
        // the "Total" row, and the map replaces the text "Total" itself.
        EXPECT_TRUE(word.NewRows(table, 2));
        EXPECT_TRUE(word.SetDataToRow(table, 3, 1, texts({accented, cjk})));
        EXPECT_TRUE(word.SetDataToCol(table, 3, 4, texts({L"列", L"五"})));
        CMapStringToString map;
        map.SetAt(L"Total", L"合计");
        EXPECT_TRUE(word.SetDataToTable(table, map));
        // An unknown template gives a null document and one message box, whose text is checked
        // after the lambda.
        EXPECT_EQ(word.NewDoc(L"Missing"), nullptr);
        // The export hands out plain pointers whose references belong to the caller. They are
        // released here, in the apartment that received them; otherwise the reference check in
        // TearDown would fail.
        table->Release();
        document->Release();
    });
    const Texts expected = {
        parts[0], parts[1], {accented, cjk, L""}, {L"", L"", L"列"}, {L"合计", L"4", L"五"}};
    EXPECT_EQ(madeTable(), expected);
    EXPECT_EQ(WordServer::started(), 1);
    // The raw value is 1 here, not VARIANT_TRUE, which is -1 and is what the first test stores, so
    // comparing with VARIANT_TRUE would fail.
    EXPECT_EQ(WordServer::visibleValue(), 1);
    // The server's description where its error information crosses the
    // apartments, else the system's text for the code.
    EXPECT_THAT(boxes.texts(),
                AnyOf(ElementsAre(L"This file could not be found."),
                      ElementsAre(_com_error(WordServer::fileNotFound).ErrorMessage())));
}

TEST_F(WordMarshalTest, WithoutTheTypeLibraryTheInterfacesDoNotCross) {
    // Undoes the registration made in SetUp, which shows that marshalling depends on the type
    // library and not on anything else the fixture sets up.
    WordTypeLibrary::uninstall();
    IStream* stream = nullptr;
    EXPECT_TRUE(FAILED(
        CoMarshalInterThreadInterfaceInStream(Word::IID__Application, application.get(), &stream)));
    // The same call on the same object works once the library is back, so the failure above came
    // from the missing registration alone.
    ASSERT_EQ(WordTypeLibrary::install(), S_OK);
    ASSERT_EQ(
        CoMarshalInterThreadInterfaceInStream(Word::IID__Application, application.get(), &stream),
        S_OK);
    com_ptr<Word::_Application> back;
    EXPECT_EQ(CoGetInterfaceAndReleaseStream(stream, Word::IID__Application, back.put_void()),
              S_OK);
    // Unmarshalling in the apartment that owns the object gives back the object itself and no
    // proxy, the opposite of what withMarshalledApplication demands in the other apartment.
    EXPECT_EQ(back.get(), application.get());
}

}  // namespace
