#pragma once

#include "CMapStringToString.h"
#include "CStringArray.h"
#include "CadutilExport.h"
#include "IDispatch.h"
#include "com_ptr.h"

namespace Word {
struct _Application;
struct Documents;
}  // namespace Word

// Puts tabular data into the word processor through its dual interfaces:
// connects to it, makes documents from templates, hands out their tables, and
// grows and fills those tables. Every failing call inside an operation is
// shown in a report box (caption "错误": the description the word processor
// gives the failure, else the system's text for its code) and turns into the
// operation's failure value; an argument that is not of the kind asked for is a quiet
// failure. Only a failing question for an argument's interface (other than
// E_NOINTERFACE) leaves an operation, as _com_error.
class CADUTIL_API CWord9_F {
  public:
    CWord9_F();
    CWord9_F(const CWord9_F&) = delete;
    CWord9_F& operator=(const CWord9_F&) = delete;
    // Releases the application and the documents collection; the word
    // processor and its documents stay open.
    ~CWord9_F();

    // Connects (the running one, else a new one) unless connected, shows or
    // hides it and obtains its documents. A failure shows "请安装 Word!" and
    // "错误:" followed by the error's text ("运行 Word!" for anything else).
    bool Init(bool visible);
    // A new document based on templateName (null or empty: the blank one);
    // the caller owns its reference. Null after a reported failure.
    IDispatch* NewDoc(const wchar_t* templateName);
    // The index-th table (from 1) of document, owned by the caller; null for
    // an index out of range or an argument that is not a document.
    IDispatch* GetTable(IDispatch* document, long index);

    // Inserts count empty rows directly above row number row; false (no box)
    // for a row out of range. A count of 0 or less inserts nothing.
    bool NewRows(IDispatch* table, long row, long count);
    // Inserts count empty rows directly above the table's last row.
    bool NewRows(IDispatch* table, long count);
    // Writes values into the cells of one column (row) from cell number
    // startRow (startColumn) on; values beyond the last cell are ignored, a
    // start out of range writes nothing. False (no box) for a column (row)
    // out of range; a failure while writing shows a second box for code 1.
    bool SetDataToCol(IDispatch* table, long column, long startRow, const CStringArray& values);
    bool SetDataToRow(IDispatch* table, long row, long startColumn, const CStringArray& values);
    // Replaces every cell text of the table that equals a key of map exactly
    // (the end-of-cell mark and paragraph breaks before it not counted) by
    // that key's value, cell by cell in the table's order.
    bool SetDataToTable(IDispatch* table, const CMapStringToString& map);

  protected:
    // Writes values into consecutive cells of a cell collection from cell
    // start on. 0 when done or when there was nothing to do (not a cell
    // collection, start out of range, a cell that cannot be fetched); 1
    // after a reported failure.
    long SetDataToCells(IDispatch* cells, long start, const CStringArray& values);

    com_ptr<Word::Documents> m_pDocs;
    com_ptr<Word::_Application> m_pApp;
    bool m_bInit;

  private:
    void connect();
    bool setDataToLine(IDispatch* table, bool column, long index, long start,
                       const CStringArray& values);
};
