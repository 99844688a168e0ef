#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CExcelOper.h"
#include "CInvalidArgException.h"
#include "CMemoryException.h"
#include "COleDispatchException.h"
#include "COleException.h"
#include "ExcelStandIn.h"
#include "FaultLoop.h"
#include "FaultSites.h"
#include "MessageBoxRecorder.h"
#include "RaisesInvalidArg.h"
#include "ServerProgramCheck.h"

namespace {

const auto* const ended = ::testing::AddGlobalTestEnvironment(
    new ServerProgramCheck("the spreadsheet", ExcelStandIn::stop));

CStringArray texts(const std::vector<const wchar_t*>& items) {
    CStringArray array;
    for (const wchar_t* item : items) array.Add(item);
    return array;
}

// The code of the class library's exception that f raises (deleted), or 0;
// -1 for an out-of-memory exception, -2 for a server's own exception.
template <class F>
long raisedCode(F&& f) {
    // The class library throws its exceptions as pointers, so each handler must call Delete or the
    // object leaks. An exception of a type not listed here passes on to the test.
    try {
        f();
    } catch (COleDispatchException* error) {
        error->Delete();
        return -2;
    } catch (COleException* error) {
        // The code is copied out first, as Delete may free the object that holds it.
        const long code = error->m_sc;
        error->Delete();
        return code;
    } catch (CMemoryException* error) {
        error->Delete();
        return -1;
    }
    return 0;
}

class CExcelOperTest : public ::testing::Test {
  protected:
    void SetUp() override { ExcelStandIn::reset(); }
    void TearDown() override {
        excel.reset();
        ExcelStandIn::reset();
        ExcelStandIn::control().resetFaults();
        FaultSites::reset();
        EXPECT_EQ(ExcelStandIn::control().references(), 0);
        EXPECT_EQ(ExcelStandIn::control().objects(), 0);
    }

    // Every object alive on the server is one the object holds in a driver,
    // or the application the running-object table holds; in this process
    // every reference too (elsewhere the system holds references of its own).
    void expectOnlyHeldReferences() const {
        long objects = excel->m_app.m_lpDispatch != nullptr || ExcelStandIn::running() ? 1 : 0;
        for (const COleDispatchDriver* driver : {&excel->m_books, &excel->m_sheet})
            if (driver->m_lpDispatch != nullptr) ++objects;
        EXPECT_EQ(ExcelStandIn::control().objects(), objects);
#ifndef _WIN32
        long held = ExcelStandIn::control().tableReferences();
        for (const COleDispatchDriver* driver : {&excel->m_app, &excel->m_books, &excel->m_sheet})
            if (driver->m_lpDispatch != nullptr) ++held;
        EXPECT_EQ(ExcelStandIn::control().references(), held);
#endif
    }

    std::wstring cell(long row, long column, size_t sheet = 0) const {
        return ExcelStandIn::activeWorkbook()->sheets[sheet]->text(row, column);
    }

    // Starts the export and writes four texts in two columns.
    void exportFourTexts() {
        // Two columns turn the four texts into the rows a b and c d, so d in row 2, column 2 shows
        // that the export reached its end.
        CStringArray values = texts({L"a", L"b", L"c", L"d"});
        // Stops at the first step that doesn't return 1, so a start that is reported only in a box
        // ends here without an exception.
        if (excel->InitExcel() == 1 && excel->AddWorkBook() == 1) excel->WriteToExcel(2, values);
    }

    MessageBoxRecorder boxes;
    std::unique_ptr<CExcelOper> excel = std::make_unique<CExcelOper>();
};

TEST_F(CExcelOperTest, NotInstalledShowsItsBoxAndNothingElseWorks) {
    EXPECT_EQ(excel->InitExcel(), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].owner, nullptr);
    EXPECT_EQ(boxes.boxes[0].text, L"没有安装Excel");
    EXPECT_EQ(boxes.boxes[0].caption, L"错误");
    EXPECT_EQ(boxes.boxes[0].style, MB_OK);
    EXPECT_EQ(excel->m_bInit, 0);
    EXPECT_EQ(excel->AddWorkBook(), 0);
    CStringArray values = texts({L"a"});
    excel->WriteToExcel(1, values);
    EXPECT_EQ(ExcelStandIn::started(), 0);
}

TEST_F(CExcelOperTest, StartedAnewItIsShownAndGetsAWorkbookOfTwoSheets) {
    ExcelStandIn::install();
    ASSERT_EQ(excel->InitExcel(), 1);
    expectOnlyHeldReferences();
    EXPECT_EQ(excel->m_bInit, 1);
    EXPECT_EQ(ExcelStandIn::started(), 1);
    EXPECT_TRUE(ExcelStandIn::visible());
    EXPECT_EQ(ExcelStandIn::sheetsInNewWorkbook(), 2);
    EXPECT_EQ(excel->AddWorkBook(), 1);
    expectOnlyHeldReferences();
    ASSERT_EQ(ExcelStandIn::workbooks().size(), 1u);
    const auto& sheets = ExcelStandIn::workbooks()[0]->sheets;
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0]->name, L"Sheet1");
    EXPECT_EQ(sheets[1]->name, L"Sheet2");
    EXPECT_TRUE(boxes.boxes.empty());

    excel.reset();  // asks the server to quit
    EXPECT_EQ(ExcelStandIn::quitCalls(), 1);
    EXPECT_FALSE(ExcelStandIn::running());
    EXPECT_EQ(ExcelStandIn::control().references(), 0);
}

TEST_F(CExcelOperTest, RunningWithAWorkbookIsTakenAndGetsNoNewOne) {
    ExcelStandIn::install();
    ExcelStandIn::launch(1);
    ASSERT_EQ(excel->InitExcel(), 1);
    EXPECT_EQ(ExcelStandIn::started(), 1);
    EXPECT_EQ(excel->AddWorkBook(), 0);
    expectOnlyHeldReferences();
    EXPECT_EQ(ExcelStandIn::workbooks().size(), 1u);
    CStringArray values = texts({L"x", L"y"});
    excel->WriteToExcel(2, values);
    EXPECT_EQ(cell(1, 1), L"x");
    EXPECT_EQ(cell(1, 2), L"y");
    expectOnlyHeldReferences();
}

TEST_F(CExcelOperTest, RunningWithoutWorkbooksGetsOne) {
    ExcelStandIn::install();
    ExcelStandIn::launch(0);
    ASSERT_EQ(excel->InitExcel(), 1);
    EXPECT_EQ(excel->AddWorkBook(), 1);
    EXPECT_EQ(ExcelStandIn::workbooks().size(), 1u);
    expectOnlyHeldReferences();
}

TEST_F(CExcelOperTest, InitTwiceAttachesAgainAndPutsBothPropertiesAgain) {
    ExcelStandIn::install();
    ASSERT_EQ(excel->InitExcel(), 1);
    ASSERT_EQ(excel->InitExcel(), 1);
    EXPECT_EQ(ExcelStandIn::started(), 1);  // the first one is running now
    EXPECT_EQ(ExcelStandIn::control().calls("Application.Visible"), 2);
    EXPECT_EQ(ExcelStandIn::control().calls("Application.SheetsInNewWorkbook"), 2);
    expectOnlyHeldReferences();
}

TEST_F(CExcelOperTest, WritesRowByRowTrimmedAndDropsTheIncompleteRow) {
    ExcelStandIn::install();
    ASSERT_EQ(excel->InitExcel(), 1);
    ASSERT_EQ(excel->AddWorkBook(), 1);
    CStringArray values = texts({L"  a b  ", L"2", L"3", L"4", L"5", L"6", L"seventh"});
    excel->WriteToExcel(3, values);
    const std::vector<std::vector<std::wstring>> expected = {{L"a b", L"2", L"3"},
                                                             {L"4", L"5", L"6"}};
    for (long row = 1; row <= 2; ++row)
        for (long column = 1; column <= 3; ++column)
            EXPECT_EQ(cell(row, column), expected[row - 1][column - 1]) << row << "," << column;
    EXPECT_EQ(ExcelStandIn::workbooks()[0]->sheets[0]->count(), 6u);
    EXPECT_EQ(values.GetSize(), 7);
    EXPECT_EQ(values[0], L"  a b  ");
    expectOnlyHeldReferences();
}

TEST_F(CExcelOperTest, ColumnCountsOfZeroAndBelowWriteOneColumn) {
    ExcelStandIn::install();
    ASSERT_EQ(excel->InitExcel(), 1);
    ASSERT_EQ(excel->AddWorkBook(), 1);
    for (int columns : {0, -5}) {
        CStringArray values = texts({L"r1", L"r2", L"r3"});
        excel->WriteToExcel(columns, values);
        for (long row = 1; row <= 3; ++row)
            EXPECT_EQ(cell(row, 1), values[row - 1].GetString()) << columns;
        EXPECT_EQ(ExcelStandIn::workbooks()[0]->sheets[0]->count(), 3u);
    }
}

TEST_F(CExcelOperTest, EmptyValuesActivateTheSheetAndWriteNothing) {
    ExcelStandIn::install();
    ASSERT_EQ(excel->InitExcel(), 1);
    ASSERT_EQ(excel->AddWorkBook(), 1);
    CStringArray none;
    excel->WriteToExcel(2, none);
    EXPECT_EQ(ExcelStandIn::control().calls("Worksheet.Activate"), 1);
    EXPECT_EQ(ExcelStandIn::control().calls("Worksheet.Range"), 0);
    EXPECT_NE(excel->m_sheet.m_lpDispatch, nullptr);
}

// Names exist for indexes 0 to 51: 26 single letters, then AA to AZ. From 52 on the result is
// empty, while a negative index raises an invalid-argument exception.
TEST_F(CExcelOperTest, ColumnNamesAtTheirBounds) {
    const struct {
        int index;
        const wchar_t* name;
    } cases[] = {{0, L"A"}, {25, L"Z"}, {26, L"AA"}, {51, L"AZ"}, {52, L""}, {1000, L""}};
    for (const auto& c : cases) EXPECT_EQ(excel->getRowChar(c.index), c.name) << c.index;
    EXPECT_TRUE(raisesInvalidArg([&] { excel->getRowChar(-1); }));
    // The lookups past the end haven't made the table grow.
    EXPECT_EQ(excel->m_rowChars.GetSize(), 52);
}

TEST_F(CExcelOperTest, AnAddressBeyondColumnAzIsRefusedByTheServerAndReachesTheCaller) {
    ExcelStandIn::install();
    ASSERT_EQ(excel->InitExcel(), 1);
    ASSERT_EQ(excel->AddWorkBook(), 1);
    CStringArray values;
    for (int i = 0; i < 53; ++i) values.Add(L"v");
    EXPECT_EQ(raisedCode([&] { excel->WriteToExcel(53, values); }), -2);
    EXPECT_EQ(ExcelStandIn::workbooks()[0]->sheets[0]->count(), 52u);  // A1 to AZ1 stay
    expectOnlyHeldReferences();
}

TEST_F(CExcelOperTest, NoSheetOneInTheActiveWorkbookReachesTheCaller) {
    ExcelStandIn::install();
    ExcelStandIn::launch(0);
    ASSERT_EQ(excel->InitExcel(), 1);
    CStringArray values = texts({L"a"});
    EXPECT_EQ(raisedCode([&] { excel->WriteToExcel(1, values); }), DISP_E_BADINDEX);
    expectOnlyHeldReferences();
}

TEST_F(CExcelOperTest, AFailedInitAfterASuccessfulOneCallsNothingThroughTheEmptyDriver) {
    ExcelStandIn::install();
    ASSERT_EQ(excel->InitExcel(), 1);
    excel->m_app.ReleaseDispatch();  // drop the held server, as the server's user quits it
    ExcelStandIn::reset();
    EXPECT_EQ(excel->InitExcel(), 0);
    EXPECT_EQ(boxes.texts(), std::vector<std::wstring>{L"没有安装Excel"});
    EXPECT_EQ(excel->m_bInit, 1);
    EXPECT_EQ(excel->AddWorkBook(), 0);
    CStringArray values = texts({L"a"});
    excel->WriteToExcel(1, values);
    EXPECT_EQ(ExcelStandIn::control().calls("Application.Workbooks"), 0);
    EXPECT_EQ(ExcelStandIn::control().calls("Application.Worksheets"), 0);
}

TEST_F(CExcelOperTest, AGoneServerFailsEveryCallAndTheDestructorStillReleases) {
    ExcelStandIn::install();
    ASSERT_EQ(excel->InitExcel(), 1);
    ExcelStandIn::control().goAway();
    EXPECT_EQ(raisedCode([&] { excel->AddWorkBook(); }), RPC_E_DISCONNECTED);
    CStringArray values = texts({L"a"});
    EXPECT_EQ(raisedCode([&] { excel->WriteToExcel(1, values); }), RPC_E_DISCONNECTED);
    excel.reset();  // Quit fails inside
    ExcelStandIn::control().goAway(false);
    EXPECT_EQ(ExcelStandIn::quitCalls(), 0);
}

// Each of the server's calls in an export fails in turn: every run either
// completes or raises the failure, and never leaves a reference behind.
TEST_F(CExcelOperTest, EveryFailingCallOfAnExportReachesTheCallerWithoutLeaks) {
    for (long n = 1;; ++n) {
        ExcelStandIn::reset();
        ExcelStandIn::install();
        excel = std::make_unique<CExcelOper>();
        ExcelStandIn::control().failAt("excel", n, FaultSites::Mode::once,
                                       static_cast<int>(E_FAIL));
        const long code = raisedCode([&] { exportFourTexts(); });
        const bool fired = ExcelStandIn::control().anyFired();
        ExcelStandIn::control().resetFaults();
        expectOnlyHeldReferences();
        if (!fired) {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(cell(2, 2), L"d");
            break;
        }
        EXPECT_TRUE(code == E_FAIL || (code == 0 && !boxes.boxes.empty()))
            << "call " << n << " gave " << code;
        boxes.boxes.clear();
        excel.reset();
        ExcelStandIn::reset();
        EXPECT_EQ(ExcelStandIn::control().references(), 0) << "call " << n;
    }
}

// Each string allocation of an export fails in turn, once and from then on:
// the export completes, or raises the class library's out-of-memory
// exception, or reports the failure in a box, and never leaves a reference
// behind.
TEST_F(CExcelOperTest, EveryStringAllocationOfAnExportFailsInTurnWithoutLeaks) {
#ifdef _WIN32
    GTEST_SKIP() << "the system's automation strings are not a fault site";
#endif
    fault_loop::walk("alloc.com.string", [&](fault_loop::FaultPoint& point) {
        ExcelStandIn::reset();
        ExcelStandIn::install();
        excel = std::make_unique<CExcelOper>();
        const long code = point.run([&] { return raisedCode([&] { exportFourTexts(); }); });
        expectOnlyHeldReferences();
        if (point.faulted()) {
            EXPECT_TRUE(code == -1 || (code == 0 && !boxes.boxes.empty())) << code;
        } else {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(cell(2, 2), L"d");
        }
        boxes.boxes.clear();
        excel.reset();
        ExcelStandIn::reset();
        EXPECT_EQ(ExcelStandIn::control().references(), 0);
    });
}

}  // namespace
