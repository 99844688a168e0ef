#include "ExcelServer.h"

#include <string>
#include <utility>

#include "ClassRegistry.h"
#include "StandInObject.h"
#include "Utf8.h"
#include "XlsxFile.h"
#include "com_ptr.h"
#include "excel/DispatchIds.h"
#include "wcsrt.h"

namespace {

namespace member = Excel::dispid;

// One started spreadsheet server: its state, shared by its objects.
struct ExcelProcess {
    // Set through Application.Visible and reported by ExcelServer::visible; nothing else here
    // depends on it.
    bool visible = false;
    // Read when a workbook is made, so a change affects later workbooks and leaves existing ones
    // as they are.
    long sheetsInNewWorkbook = 3;
    long quitCalls = 0;
    // Once set, Invoke answers RPC_E_DISCONNECTED on the objects that share this process; the
    // workbooks stay readable through ExcelServer.
    bool quit = false;
    DWORD registration = 0;  // in the running-object table; 0: not there
    long booksMade = 0;
    std::vector<std::shared_ptr<ExcelWorkbook>> workbooks;
    // Null until the first workbook is made; afterwards one of workbooks.
    std::shared_ptr<ExcelWorkbook> active;

    // Makes the new workbook active as well. With the default of 3 sheets, the first call yields
    // Book1 holding Sheet1, Sheet2 and Sheet3; sheet numbers start again at 1 in the next
    // workbook, Book2.
    std::shared_ptr<ExcelWorkbook> addWorkbook() {
        auto book = std::make_shared<ExcelWorkbook>();
        book->name = L"Book" + std::to_wstring(++booksMade);
        for (long i = 1; i <= sheetsInNewWorkbook; ++i) {
            auto sheet = std::make_shared<ExcelWorksheet>();
            sheet->name = L"Sheet" + std::to_wstring(i);
            book->sheets.push_back(sheet);
        }
        workbooks.push_back(book);
        active = book;
        return book;
    }
};

struct ServerState {
    StandInServer control{"excel"};
    // The process started last. Starting another replaces this pointer, but client objects of the
    // earlier one keep theirs alive through their own shared_ptr.
    std::shared_ptr<ExcelProcess> process;
    // Counts servers begun by create or launch since the last reset; a creation refused by the
    // fault controls is not counted.
    long started = 0;
};

// Never destroyed: a client may call the server or release its objects
// during static clean-up.
ServerState& state() {
    static auto* instance = new ServerState;
    return *instance;
}

// The values are the DISPATCH_ flags themselves, so that find can mask them directly against the
// flags of a call.
enum class Kind : WORD {
    get = DISPATCH_PROPERTYGET,
    put = DISPATCH_PROPERTYPUT,
    method = DISPATCH_METHOD
};

// One member of an object: its DISPID, kind, the type of its one argument
// (VT_EMPTY: none) and its name for the fault controls.
struct Member {
    DISPID id;
    Kind kind;
    VARTYPE argument;
    const char* name;
};

// Puts a new object reference into a result.
HRESULT returnObject(IDispatch* object, VARIANT* result) {
    // The caller passes its one reference in. Without a result to carry it, the reference is
    // released here, or the object would leak.
    if (result == nullptr) {
        object->Release();
        return S_OK;
    }
    result->vt = VT_DISPATCH;
    result->pdispVal = object;
    return S_OK;
}

// Base of the server's objects: checks each call against the object's
// members, then hands it on.
class ExcelObject : public StandInObject<IDispatch> {
  public:
    // The checks run from the cheapest facts about the server to the argument's type, and each
    // failure returns before result is touched. The call method of a derived class therefore
    // relies on a known id, the right argument count and an argument of exactly the declared type.
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                   EXCEPINFO* exception, UINT* argumentError) override {
        if (server().gone() || process_->quit) return RPC_E_DISCONNECTED;
        if (parameters == nullptr) return E_INVALIDARG;
        // Matching on id and kind together means that a known DISPID used in the wrong way, such
        // as a get of Range.Value, is reported as not found.
        const Member* member = find(id, flags);
        if (member == nullptr) return DISP_E_MEMBERNOTFOUND;
        const UINT expected = member->argument != VT_EMPTY ? 1 : 0;
        const bool put = member->kind == Kind::put;
        if (parameters->cArgs != expected) return DISP_E_BADPARAMCOUNT;
        // A property put must name its value DISPID_PROPERTYPUT, and a get or method call must
        // not; the two sides differ when either rule is broken.
        if (put !=
            (parameters->cNamedArgs == 1 && parameters->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT))
            return put ? DISP_E_PARAMNOTFOUND : DISP_E_NONAMEDARGS;
        const VARIANT* argument = expected > 0 ? &parameters->rgvarg[0] : nullptr;
        // The type must be identical: nothing is coerced, so a VT_I2 or a by-reference string is
        // refused where VT_I4 or VT_BSTR is declared. The reported index is 0 because there is
        // never a second argument.
        if (argument != nullptr && argument->vt != member->argument) {
            if (argumentError != nullptr) *argumentError = 0;
            return DISP_E_TYPEMISMATCH;
        }
        // Gives result a defined VT_EMPTY before the fault controls or the member can return, so
        // members without a value need not write to it.
        if (result != nullptr) VariantInit(result);
        // The fault controls may answer in place of the member; any code other than S_OK goes back
        // to the client and the member has no effect.
        const HRESULT entered = enter(member->name);
        if (entered != S_OK) return entered;
        return call(id, argument, result, exception);
    }

    explicit ExcelObject(std::shared_ptr<ExcelProcess> process)
        : StandInObject<IDispatch>(state().control, IID_IDispatch), process_(std::move(process)) {}

  protected:
    // The members an object answers; each table is never destroyed, since a
    // client may call during static clean-up.
    virtual const std::vector<Member>& members() const = 0;
    // Runs a member already checked by Invoke. Implementations branch on id alone, and their last
    // branch takes whichever id remains, so a member added to a table needs its own branch here
    // too.
    virtual HRESULT call(DISPID id, const VARIANT* argument, VARIANT* result,
                         EXCEPINFO* exception) = 0;

    // Shared ownership lets an object outlive reset or a later start and still find its process.
    std::shared_ptr<ExcelProcess> process_;

  private:
    // Flags may combine: a caller passing DISPATCH_METHOD | DISPATCH_PROPERTYGET (1 | 2 = 3)
    // matches a method or a get, but not a put (4).
    const Member* find(DISPID id, WORD flags) const {
        for (const Member& member : members())
            if (member.id == id && (flags & static_cast<WORD>(member.kind)) != 0) return &member;
        return nullptr;
    }
};

// Column letters and row digits of an A1-style address, within the sheet's
// limits (XFD, 1048576); false for anything else. Letters are ASCII only, of
// either case.
bool parseAddress(const wchar_t* address, long& row, long& column) {
    // A null BSTR stands for an empty string, so it is a possible argument and is refused like any
    // unreadable address. On failure row and column may hold partial values and must not be used.
    if (address == nullptr) return false;
    const wchar_t* at = address;
    column = 0;
    int letters = 0;
    // Setting bit 5 lowers an ASCII capital and keeps a small letter; nothing
    // else lands on the small letters.
    for (wchar_t lower = *at | 0x20; lower >= L'a' && lower <= L'z'; lower = *++at | 0x20) {
        // Three letters reach at most ZZZ, 18278, so column cannot overflow; the limit of 16384 is
        // applied after the loop.
        if (++letters > 3) return false;
        // Letters are digits 1 to 26 in base 26: "AB" gives 1 * 26 + 2 = 28, and "XFD" gives 24 *
        // 676 + 6 * 26 + 4 = 16384.
        column = column * 26 + (lower - L'a' + 1);
    }
    // The first digit must be 1 to 9, which excludes row 0 and leading zeros such as "A01".
    if (letters == 0 || column > 16384 || *at < L'1' || *at > L'9') return false;
    row = 0;
    for (; *at >= L'0' && *at <= L'9'; ++at) {
        row = row * 10 + (*at - L'0');
        // Checking after each digit keeps row small enough that the next multiplication cannot
        // overflow a long.
        if (row > 1048576) return false;
    }
    // Anything after the digits fails, so "A1:B2" is refused rather than read as A1.
    return *at == L'\0';
}

// The spreadsheet's own exception for a call it cannot carry out (an address
// it cannot read, a file it cannot save).
HRESULT raiseExcelError(EXCEPINFO* exception, const wchar_t* description) {
    if (exception == nullptr) return DISP_E_EXCEPTION;
    *exception = {};
    exception->scode = static_cast<SCODE>(0x800A03EC);
    exception->bstrSource = SysAllocString(L"Microsoft Excel");
    exception->bstrDescription = SysAllocString(description);
    if (exception->bstrSource == nullptr || exception->bstrDescription == nullptr) {
        SysFreeString(exception->bstrSource);
        SysFreeString(exception->bstrDescription);
        *exception = {};
        return E_OUTOFMEMORY;
    }
    return DISP_E_EXCEPTION;
}

#if defined(__SANITIZE_ADDRESS__)
#define CADUTIL_KEEPS_NO_SPARE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CADUTIL_KEEPS_NO_SPARE 1
#endif
#endif

// The memory of the range object freed last, kept for the next one made: a
// fill makes and frees one a cell, each freed after the next is made. Never
// given back (a client may release a range during static clean-up); the
// server's objects, as its counts, are used from one thread. With
// AddressSanitizer nothing is kept, so that a use of a freed range is
// reported.
void* spareRange = nullptr;

// One cell. Its sheet lives as long as the server's process, which the object
// holds: a process never drops a workbook, nor a workbook a sheet.
class RangeObject final : public ExcelObject {
  public:
    RangeObject(std::shared_ptr<ExcelProcess> process, ExcelWorksheet& sheet, long row, long column)
        : ExcelObject(std::move(process)), sheet_(sheet), row_(row), column_(column) {}

    // Every block is of this one size: the class is final.
    static void* operator new(size_t size) {
        if (void* kept = std::exchange(spareRange, nullptr)) return kept;
        return ::operator new(size);
    }
    static void operator delete(void* block) {
#ifndef CADUTIL_KEEPS_NO_SPARE
        if (spareRange == nullptr) {
            spareRange = block;
            return;
        }
#endif
        ::operator delete(block);
    }

  protected:
    const std::vector<Member>& members() const override {
        static const auto* table =
            new std::vector<Member>{{member::value, Kind::put, VT_BSTR, "Range.Value"}};
        return *table;
    }
    HRESULT call(DISPID, const VARIANT* argument, VARIANT*, EXCEPINFO*) override {
        sheet_.put(row_, column_, argument->bstrVal, SysStringLen(argument->bstrVal));
        return S_OK;
    }

  private:
    ExcelWorksheet& sheet_;
    long row_;
    long column_;
};

class WorksheetObject : public ExcelObject {
  public:
    WorksheetObject(std::shared_ptr<ExcelProcess> process, std::shared_ptr<ExcelWorkbook> book,
                    std::shared_ptr<ExcelWorksheet> sheet)
        : ExcelObject(std::move(process)), book_(std::move(book)), sheet_(std::move(sheet)) {}

  protected:
    const std::vector<Member>& members() const override {
        static const auto* table = new std::vector<Member>{
            {member::activate, Kind::method, VT_EMPTY, "Worksheet.Activate"},
            {member::range, Kind::get, VT_BSTR, "Worksheet.Range"},
        };
        return *table;
    }
    HRESULT call(DISPID id, const VARIANT* argument, VARIANT* result,
                 EXCEPINFO* exception) override {
        if (id == member::activate) {
            process_->active = book_;
            if (result != nullptr) {
                result->vt = VT_BOOL;
                result->boolVal = VARIANT_TRUE;
            }
            return S_OK;
        }
        long row = 0;
        long column = 0;
        if (!parseAddress(argument->bstrVal, row, column))
            return raiseExcelError(exception, L"The address is not a cell reference.");
        return returnObject(new RangeObject(process_, *sheet_, row, column), result);
    }

  private:
    std::shared_ptr<ExcelWorkbook> book_;
    std::shared_ptr<ExcelWorksheet> sheet_;
};

// A workbook saves itself as a file (SaveAs with its file name only).
class WorkbookObject : public ExcelObject {
  public:
    WorkbookObject(std::shared_ptr<ExcelProcess> process, std::shared_ptr<ExcelWorkbook> book)
        : ExcelObject(std::move(process)), book_(std::move(book)) {}

  protected:
    const std::vector<Member>& members() const override {
        static const auto* table =
            new std::vector<Member>{{member::saveAs, Kind::method, VT_BSTR, "Workbook.SaveAs"}};
        return *table;
    }
    HRESULT call(DISPID, const VARIANT* argument, VARIANT*, EXCEPINFO* exception) override {
        std::string path;
        if (argument->bstrVal == nullptr || !utf8::encode(argument->bstrVal, path) ||
            !writeXlsx(*book_, path))
            return raiseExcelError(exception, L"The workbook cannot be saved under that name.");
        return S_OK;
    }

  private:
    std::shared_ptr<ExcelWorkbook> book_;
};

class WorkbooksObject : public ExcelObject {
  public:
    using ExcelObject::ExcelObject;

  protected:
    const std::vector<Member>& members() const override {
        static const auto* table = new std::vector<Member>{
            {member::count, Kind::get, VT_EMPTY, "Workbooks.Count"},
            {member::add, Kind::method, VT_EMPTY, "Workbooks.Add"},
        };
        return *table;
    }
    HRESULT call(DISPID id, const VARIANT*, VARIANT* result, EXCEPINFO*) override {
        if (id == member::count) {
            if (result != nullptr) {
                result->vt = VT_I4;
                result->lVal = static_cast<LONG>(process_->workbooks.size());
            }
            return S_OK;
        }
        return returnObject(new WorkbookObject(process_, process_->addWorkbook()), result);
    }
};

class ApplicationObject : public ExcelObject {
  public:
    using ExcelObject::ExcelObject;

  protected:
    const std::vector<Member>& members() const override {
        static const auto* table = new std::vector<Member>{
            {member::visible, Kind::put, VT_I4, "Application.Visible"},
            {member::sheetsInNewWorkbook, Kind::put, VT_I4, "Application.SheetsInNewWorkbook"},
            {member::workbooks, Kind::get, VT_EMPTY, "Application.Workbooks"},
            {member::activeWorkbook, Kind::get, VT_EMPTY, "Application.ActiveWorkbook"},
            {member::worksheets, Kind::get, VT_BSTR, "Application.Worksheets"},
            {member::quit, Kind::method, VT_EMPTY, "Application.Quit"},
        };
        return *table;
    }
    HRESULT call(DISPID id, const VARIANT* argument, VARIANT* result, EXCEPINFO*) override {
        switch (id) {
            case member::visible:
                process_->visible = argument->lVal != 0;
                return S_OK;
            case member::sheetsInNewWorkbook:
                if (argument->lVal < 1 || argument->lVal > 255) return E_INVALIDARG;
                process_->sheetsInNewWorkbook = argument->lVal;
                return S_OK;
            case member::workbooks:
                return returnObject(new WorkbooksObject(process_), result);
            case member::activeWorkbook:
                return activeWorkbook(result);
            case member::worksheets:
                return worksheet(argument->bstrVal, result);
            default:
                return quit();
        }
    }

  private:
    // The active workbook, or an empty object reference (Nothing) when there
    // is none.
    HRESULT activeWorkbook(VARIANT* result) {
        if (process_->active != nullptr)
            return returnObject(new WorkbookObject(process_, process_->active), result);
        if (result != nullptr) {
            result->vt = VT_DISPATCH;
            result->pdispVal = nullptr;
        }
        return S_OK;
    }

    // The sheet of the active workbook named name, ignoring case.
    HRESULT worksheet(const wchar_t* name, VARIANT* result) {
        if (process_->active == nullptr) return DISP_E_BADINDEX;
        // Names are compared in sheet order. The object returned holds the workbook active now, so
        // activating another one later does not redirect it.
        for (const auto& sheet : process_->active->sheets)
            if (_wcsicmp(sheet->name.c_str(), name != nullptr ? name : L"") == 0)
                return returnObject(new WorksheetObject(process_, process_->active, sheet), result);
        return DISP_E_BADINDEX;
    }

    HRESULT quit() {
        ++process_->quitCalls;
        process_->quit = true;
        state().control.leaveRunningTable(&process_->registration);
        return S_OK;
    }
};

// Starts a server; its application object is entered in the running-object
// table and handed out with one reference.
IDispatch* start(int openWorkbooks) {
    auto process = std::make_shared<ExcelProcess>();
    for (int i = 0; i < openWorkbooks; ++i) process->addWorkbook();
    state().process = process;
    ++state().started;
    IDispatch* application = new ApplicationObject(process);
    state().control.enterRunningTable(application, ExcelServer::clsid, &process->registration);
    return application;
}

HRESULT create(REFIID iid, void** object) {
    // Asked before start, so a refused creation leaves no process, no table entry and no change to
    // started.
    const HRESULT entered = state().control.enter("Create");
    if (entered != S_OK) return entered;
    com_ptr<IDispatch> application;
    // The com_ptr takes over the reference from start and drops it on return; the client keeps the
    // one QueryInterface adds.
    application.attach(start(0));
    return application->QueryInterface(iid, object);
}

}  // namespace

void ExcelServer::install() {
    ClassRegistry::install(L"Excel.Application", clsid, create);
}

void ExcelServer::uninstall() {
    ClassRegistry::uninstall(clsid);
}

ClassRegistry::Factory ExcelServer::factory() {
    return create;
}

void ExcelServer::launch(int openWorkbooks) {
    start(openWorkbooks)->Release();
}

void ExcelServer::reset() {
    uninstall();
    if (auto& process = state().process; process != nullptr)
        state().control.leaveRunningTable(&process->registration);
    state().process.reset();
    state().started = 0;
    state().control.resetControls();
}

StandInServer& ExcelServer::control() {
    return state().control;
}

long ExcelServer::started() {
    return state().started;
}

// Tells whether the process is in the running-object table, so it turns false on Quit although the
// process is still kept.
bool ExcelServer::running() {
    return state().process != nullptr && state().process->registration != 0;
}

bool ExcelServer::visible() {
    return state().process != nullptr && state().process->visible;
}

long ExcelServer::sheetsInNewWorkbook() {
    return state().process != nullptr ? state().process->sheetsInNewWorkbook : 0;
}

long ExcelServer::quitCalls() {
    return state().process != nullptr ? state().process->quitCalls : 0;
}

// The reference points into the current process, so do not hold it across reset or another start.
// Without a process it names an empty list that is never destroyed.
const std::vector<std::shared_ptr<ExcelWorkbook>>& ExcelServer::workbooks() {
    static const auto* none = new std::vector<std::shared_ptr<ExcelWorkbook>>;
    return state().process != nullptr ? state().process->workbooks : *none;
}

std::shared_ptr<ExcelWorkbook> ExcelServer::activeWorkbook() {
    return state().process != nullptr ? state().process->active : nullptr;
}
