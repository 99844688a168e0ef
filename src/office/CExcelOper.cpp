#include "CExcelOper.h"

#include "CException.h"
#include "CMemoryException.h"
#include "ComRuntime.h"
#include "MessageBoxApi.h"
#include "com_ptr.h"
#include "excel/DispatchIds.h"
#include "unique_bstr.h"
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

namespace {

// A string argument of one call after another, made in the memory of the one
// before wherever it fits, and handed to the driver as a VARIANT, which the
// driver passes on as it is.
class TextArgument {
  public:
    TextArgument() {
        value_.vt = VT_BSTR;
        value_.bstrVal = nullptr;
    }
    TextArgument(const TextArgument&) = delete;
    TextArgument& operator=(const TextArgument&) = delete;

    // The argument for the head characters at text followed by the tail
    // characters at more; raises the class library's out-of-memory exception
    // when the string cannot be made.
    const VARIANT* set(const wchar_t* text, int head, const wchar_t* more = nullptr, int tail = 0) {
        BSTR kept = text_.get();
        // A string of the length before is written over as it is: most texts
        // of a fill are as long as the one before.
        if (kept == nullptr || head + tail != length_) {
            kept = text_.release();
            const bool made =
                SysReAllocStringLen(&kept, nullptr, static_cast<UINT>(head + tail)) != 0;
            text_.reset(kept);  // the old string where it could not be made again
            if (!made) AfxThrowMemoryException();
            length_ = head + tail;
        }
        // Copied one by one: a few characters, fewer than a call would cost.
        for (int i = 0; i < head; ++i) kept[i] = text[i];
        for (int i = 0; i < tail; ++i) kept[head + i] = more[i];
        // Stored only when it moved: the driver copies the whole value at
        // once, which a store into it just before would hold up.
        if (value_.bstrVal != kept) value_.bstrVal = kept;
        return &value_;
    }

  private:
    unique_bstr text_;
    int length_ = 0;  // of text_
    VARIANT value_;   // refers to text_'s string, owns nothing
};

// Enough for the digits of any row number.
constexpr int rowDigits = 10;

// Writes the decimal digits of number (not negative) to end at end; returns
// where they start.
wchar_t* putDigits(int number, wchar_t* end) {
    do {
        *--end = static_cast<wchar_t>(L'0' + number % 10);
        number /= 10;
    } while (number != 0);
    return end;
}

}  // namespace

void CExcelOper::WriteToExcel(int nCols, CStringArray& values) {
    if (!ready(*this)) return;
    if (nCols <= 0) nCols = 1;
    static const BYTE oneText[] = VTS_BSTR;
    static const BYTE oneValue[] = VTS_VARIANT;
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
    // An address is a column's name before the row's digits, which are made
    // once a row.
    wchar_t digits[rowDigits];
    wchar_t* const digitsEnd = digits + rowDigits;
    TextArgument address;
    TextArgument value;
    // The text of each cell is written over that of the cell before, which
    // keeps its memory from cell to cell.
    CString text;
    for (int row = 1; row <= rows; ++row) {
        const wchar_t* const rowNumber = putDigits(row, digitsEnd);
        const int rowLength = static_cast<int>(digitsEnd - rowNumber);
        for (int column = 0; column < nCols; ++column) {
            // Columns past the last name have none: the address is the row's
            // digits only.
            const CString* name = column < columnNames ? &m_rowChars.GetAt(column) : nullptr;
            const VARIANT* place =
                name != nullptr
                    ? address.set(name->GetString(), name->GetLength(), rowNumber, rowLength)
                    : address.set(rowNumber, rowLength);
            IDispatch* range = nullptr;
            m_sheet.InvokeHelper(member::range, DISPATCH_PROPERTYGET, VT_DISPATCH, &range, oneValue,
                                 place);
            if (range == nullptr) continue;
            cell.AttachDispatch(range);
            if (next < count)
                text = values.GetAt(next++);
            else
                text.Empty();
            text.Trim();
            cell.SetProperty(member::value, VT_VARIANT,
                             value.set(text.GetString(), text.GetLength()));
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
