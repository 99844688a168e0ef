#pragma once

#include "COleDispatchDriver.h"
#include "CString.h"
#include "CStringArray.h"
#include "CadutilExport.h"

// Puts a flat list of texts into the cells of the spreadsheet server's sheet
// "sheet1", a fixed number of texts per row, from cell A1 on. Every call goes
// through the dispatch drivers; automation failures other than a server that
// cannot be created leave the operations as the class library's OLE
// exceptions (thrown by pointer).
class CADUTIL_API CExcelOper {
  public:
    // Builds the 52 column names and raises the thread's COM initialisation
    // count; the server is not contacted.
    CExcelOper();
    CExcelOper(const CExcelOper&) = delete;
    CExcelOper& operator=(const CExcelOper&) = delete;
    // Asks the server to quit (a failure of that call stays inside), releases
    // every driver, and then lowers the thread's COM count if InitExcel had
    // succeeded.
    virtual ~CExcelOper();

    // Takes the running server, or creates one (a box "没有安装Excel" and 0
    // when that fails); shows it and sets two sheets for new workbooks.
    // Returns 1 when the server is held and set up.
    int InitExcel();
    // Opens a workbook when the server has none. 1 only when one was added;
    // 0 before a successful InitExcel.
    int AddWorkBook();
    // Writes values, nCols to a row (1 when nCols is 0 or less), into
    // "sheet1" from A1 on, each text without white space at its ends; the
    // last (size modulo nCols) texts are not written. values is not changed.
    // Column indexes of 52 and above have no name, and the server refuses the
    // address that results.
    void WriteToExcel(int nCols, CStringArray& values);
    // "A" to "Z", then "AA" to "AZ" for 0 to 51; empty for 52 and above.
    // Raises the invalid-argument exception for a negative index.
    CString getRowChar(int index);

    int m_bInit;
    COleDispatchDriver m_sheet;
    COleDispatchDriver m_books;
    COleDispatchDriver m_app;
    CStringArray m_rowChars;
};
