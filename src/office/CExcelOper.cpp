#include "CExcelOper.h"

#include "CException.h"
#include "ComRuntime.h"
#include "MessageBoxApi.h"
#include "com_ptr.h"
#include "excel/DispatchIds.h"
#include "unique_variant.h"

namespace {

const wchar_t* const programId = L"excel.application";

namespace member = Excel::dispid;

constexpr int columnNames = 52;

// Calls a method whose result is not used.
void callMethod(COleDispatchDriver& driver, DISPID id) {
    unique_variant discarded;
    driver.InvokeHelper(id, DISPATCH_METHOD, VT_VARIANT, discarded.put(), VTS_NONE);
}

}  // namespace

CExcelOper::CExcelOper() : m_bInit(0) {
    for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) m_rowChars.Add(CString(letter));
    for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) m_rowChars.Add(CString(L'A') + letter);
    CoInitialize(nullptr);
}

CExcelOper::~CExcelOper() {
    if (m_app.m_lpDispatch != nullptr) {
        try {
            callMethod(m_app, member::quit);
        } catch (CException* error) {
            error->Delete();
        } catch (...) {
        }
    }
    m_app.ReleaseDispatch();
    m_books.ReleaseDispatch();
    m_sheet.ReleaseDispatch();
    if (m_bInit == 1) {
        CoUninitialize();
        m_bInit = 0;
    }
}

namespace {

// Attaches the running server to application; false when there is none that
// answers for IDispatch.
bool attachRunning(COleDispatchDriver& application) {
    CLSID clsid;
    com_ptr<IUnknown> running;
    if (FAILED(CLSIDFromProgID(programId, &clsid)) ||
        GetActiveObject(clsid, nullptr, running.put()) != S_OK)
        return false;
    com_ptr<IDispatch> dispatch;
    if (FAILED(running.query(IID_IDispatch, dispatch))) return false;
    application.AttachDispatch(dispatch.detach());
    return true;
}

// True when the application may be called: after a successful InitExcel, and
// not after one that failed to create a server once one had been held.
bool ready(const CExcelOper& excel) {
    return excel.m_bInit == 1 && excel.m_app.m_lpDispatch != nullptr;
}

}  // namespace

int CExcelOper::InitExcel() {
    if (!attachRunning(m_app)) {
        m_app.ReleaseDispatch();
        if (!m_app.CreateDispatch(programId)) {
            MessageBoxW(nullptr, L"没有安装Excel", L"错误", MB_OK);
            return 0;
        }
    }
    m_app.SetProperty(member::visible, VT_I4, 1L);
    m_app.SetProperty(member::sheetsInNewWorkbook, VT_I4, 2L);
    m_bInit = 1;
    return 1;
}

int CExcelOper::AddWorkBook() {
    if (!ready(*this)) return 0;
    IDispatch* books = nullptr;
    m_app.GetProperty(member::workbooks, VT_DISPATCH, &books);
    if (books == nullptr) return 0;
    m_books.AttachDispatch(books);
    long open = 0;
    m_books.GetProperty(member::count, VT_I4, &open);
    if (open != 0) return 0;
    com_ptr<IDispatch> added;
    m_books.InvokeHelper(member::add, DISPATCH_METHOD, VT_DISPATCH, added.put(), VTS_NONE);
    return added ? 1 : 0;
}

void CExcelOper::WriteToExcel(int nCols, CStringArray& values) {
    if (!ready(*this)) return;
    if (nCols <= 0) nCols = 1;
    static const BYTE oneText[] = VTS_BSTR;
    IDispatch* sheet = nullptr;
    m_app.InvokeHelper(member::worksheets, DISPATCH_PROPERTYGET, VT_DISPATCH, &sheet, oneText,
                       L"sheet1");
    if (sheet == nullptr) return;
    m_sheet.AttachDispatch(sheet);
    callMethod(m_sheet, member::activate);

    // Texts are taken in order by index: a cell that is not found uses none.
    const int count = values.GetSize();
    const int rows = count / nCols;
    int next = 0;
    COleDispatchDriver cell;
    // The address and the text of each cell are written over those of the
    // cell before, which keeps their memory from cell to cell.
    CString rowNumber;
    CString address;
    CString text;
    for (int row = 1; row <= rows; ++row) {
        rowNumber.Format(L"%d", row);  // once a row, not once a cell
        for (int column = 0; column < nCols; ++column) {
            address = getRowChar(column);
            address += rowNumber;
            IDispatch* range = nullptr;
            m_sheet.InvokeHelper(member::range, DISPATCH_PROPERTYGET, VT_DISPATCH, &range, oneText,
                                 address.GetString());
            if (range == nullptr) continue;
            cell.AttachDispatch(range);
            if (next < count)
                text = values.GetAt(next++);
            else
                text.Empty();
            text.Trim();
            cell.SetProperty(member::value, VT_BSTR, text.GetString());
        }
    }
    cell.ReleaseDispatch();
}

CString CExcelOper::getRowChar(int index) {
    CString name;
    if (index >= columnNames) return name;
    name = m_rowChars.GetAt(index);  // raises the invalid-argument exception when negative
    return name;
}
