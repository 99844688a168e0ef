#include "COleDispatchDriver.h"

#include <array>
#include <cstdarg>
#include <cstring>
#include <utility>
#include <vector>

#include "CMemoryException.h"
#include "COleDispatchException.h"
#include "COleException.h"
#include "ComRuntime.h"
#include "com_ptr.h"
#include "unique_variant.h"

namespace {

// The user's default locale.
constexpr LCID userDefaultLocale = 0x0400;

// The arguments of one call. A call's few arguments live in the object
// itself, so that a call allocates nothing for them; a longer list goes to
// the heap. The values the driver made are cleared on every path; a VARIANT
// argument is the caller's own, handed on as it is and left to the caller.
class Arguments {
  public:
    Arguments() = default;
    Arguments(const Arguments&) = delete;
    Arguments& operator=(const Arguments&) = delete;
    ~Arguments() {
        for (size_t i = 0; i < count_; ++i)
            if (kinds_[i] != VT_VARIANT) VariantClear(&values_[count_ - 1 - i]);
    }

    // Reads the variadic arguments that kinds names, last one first as
    // Invoke takes them.
    void read(const BYTE* kinds, va_list* arguments) {
        const size_t count = countOf(kinds);
        if (count > inline_.size()) {
            heap_.resize(count);  // empty, as VariantInit leaves them
            values_ = heap_.data();
        }
        kinds_ = kinds;
        count_ = count;
        for (size_t i = 0; i < count; ++i) readOne(kinds[i], arguments, values_[count - 1 - i]);
    }
    VARIANT* data() { return count_ > 0 ? values_ : nullptr; }
    UINT count() const { return static_cast<UINT>(count_); }

  private:
    // Most calls take one argument or none, told without a call to count.
    static size_t countOf(const BYTE* kinds) {
        if (kinds == nullptr || kinds[0] == 0) return 0;
        if (kinds[1] == 0) return 1;
        return std::strlen(reinterpret_cast<const char*>(kinds));
    }
    static void readOne(BYTE kind, va_list* arguments, VARIANT& value) {
        switch (kind) {
            case VT_I4:
                value.vt = VT_I4;
                value.lVal = static_cast<LONG>(va_arg(*arguments, long));
                return;
            case VT_BOOL:
                value.vt = VT_BOOL;
                value.boolVal = va_arg(*arguments, BOOL) ? VARIANT_TRUE : VARIANT_FALSE;
                return;
            case VT_BSTR: {
                const wchar_t* text = va_arg(*arguments, const wchar_t*);
                BSTR copy = SysAllocString(text != nullptr ? text : L"");
                if (copy == nullptr) AfxThrowMemoryException();
                value.vt = VT_BSTR;
                value.bstrVal = copy;
                return;
            }
            case VT_VARIANT:
                // Invoke only reads its arguments: the caller's value goes as
                // it is, with no copy of its string.
                value = *va_arg(*arguments, const VARIANT*);
                return;
            default:
                AfxThrowOleException(DISP_E_BADVARTYPE);
        }
    }

    // Empty, as VariantInit leaves them: zeroed whole, at a size known here.
    std::array<VARIANT, 4> inline_ = {};
    std::vector<VARIANT> heap_;
    VARIANT* values_ = inline_.data();
    const BYTE* kinds_ = nullptr;
    size_t count_ = 0;
};

void freeString(BSTR text) {
    if (text != nullptr) SysFreeString(text);  // a call saved where, as mostly, there is none
}

// Frees the strings of a server's report.
void clearReport(EXCEPINFO& report) {
    freeString(report.bstrSource);
    freeString(report.bstrDescription);
    freeString(report.bstrHelpFile);
}

[[noreturn]] void throwReport(EXCEPINFO& report) {
    // A server may put off filling in its report; this call completes it and must come before the
    // strings are read.
    if (report.pfnDeferredFillIn != nullptr) report.pfnDeferredFillIn(&report);
    auto* error = new COleDispatchException(
        report.bstrDescription, static_cast<unsigned>(report.dwHelpContext), report.wCode);
    error->m_scError = report.scode;
    error->m_strSource = report.bstrSource != nullptr ? report.bstrSource : L"";
    error->m_strHelpFile = report.bstrHelpFile != nullptr ? report.bstrHelpFile : L"";
    // Freed only here, after the last of the strings has been read.
    clearReport(report);
    throw error;
}

// Moves the call's result into the caller's variable of type resultType.
void deliver(VARIANT& returned, VARTYPE resultType, void* result) {
    // The contents are handed over bit by bit, and emptying returned keeps its owner from clearing
    // them too. The caller's variant is overwritten without being cleared, so it must own nothing
    // beforehand.
    if (resultType == VT_VARIANT) {
        *static_cast<VARIANT*>(result) = returned;
        VariantInit(&returned);
        return;
    }
    // Nothing is converted: a server that answers VT_I2 where VT_I4 was asked for ends in a type
    // mismatch.
    if (returned.vt != resultType) AfxThrowOleException(DISP_E_TYPEMISMATCH);
    switch (resultType) {
        case VT_I4:
            *static_cast<long*>(result) = returned.lVal;
            return;
        case VT_BOOL:
            *static_cast<BOOL*>(result) = returned.boolVal != VARIANT_FALSE;
            return;
        // The length comes from the BSTR itself, so null characters inside the text survive. The
        // text is copied, and the BSTR stays with returned.
        case VT_BSTR:
            *static_cast<CString*>(result) =
                CString(returned.bstrVal != nullptr ? returned.bstrVal : L"",
                        static_cast<int>(SysStringLen(returned.bstrVal)));
            return;
        case VT_DISPATCH:
            *static_cast<IDispatch**>(result) = returned.pdispVal;
            // The reference now belongs to the caller, who must release it; returned must no
            // longer do so.
            VariantInit(&returned);
            return;
        default:
            AfxThrowOleException(DISP_E_BADVARTYPE);
    }
}

// Calls member id of dispatch with the arguments that parameters names, its
// result going to *result as COleDispatchDriver::InvokeHelper says. Local to
// this file, so that the calls that wrap it reach it directly.
void invoke(IDispatch* dispatch, DISPID id, WORD flags, VARTYPE resultType, void* result,
            const BYTE* parameters, va_list* arguments) {
    if (dispatch == nullptr) AfxThrowOleException(E_POINTER);
    Arguments values;
    values.read(parameters, arguments);
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS call = {values.data(), nullptr, values.count(), 0};
    if ((flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0) {
        call.rgdispidNamedArgs = &named;
        call.cNamedArgs = 1;
    }
    unique_variant returned;
    VARIANT* slot = returned.put();  // the owner keeps what the call leaves there
    EXCEPINFO report = {};
    UINT badArgument = 0;
    const HRESULT hr =
        dispatch->Invoke(id, IID{}, userDefaultLocale, flags, &call,
                         resultType != VT_EMPTY ? slot : nullptr, &report, &badArgument);
    if (hr == DISP_E_EXCEPTION) throwReport(report);
    clearReport(report);
    if (FAILED(hr)) AfxThrowOleException(hr);
    if (resultType != VT_EMPTY) deliver(*slot, resultType, result);
}

// What ReleaseDispatch does, local to this file so that the members that
// release first reach it directly.
void releaseHeld(COleDispatchDriver& driver) {
    IDispatch* dispatch = std::exchange(driver.m_lpDispatch, nullptr);
    if (dispatch != nullptr && driver.m_bAutoRelease) dispatch->Release();
}

}  // namespace

COleDispatchDriver::COleDispatchDriver(IDispatch* dispatch, bool autoRelease)
    : m_lpDispatch(dispatch), m_bAutoRelease(autoRelease) {}

COleDispatchDriver::~COleDispatchDriver() {
    ReleaseDispatch();
}

bool COleDispatchDriver::CreateDispatch(const wchar_t* progId, COleException* error) {
    // The old object goes first, so the driver is left empty when creation fails.
    ReleaseDispatch();
    CLSID clsid;
    HRESULT hr = CLSIDFromProgID(progId, &clsid);
    com_ptr<IUnknown> object;
    if (SUCCEEDED(hr))
        hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, object.put_void());
    // An object may be created without yet running; it is brought to the running state before its
    // IDispatch is asked for.
    if (SUCCEEDED(hr)) hr = OleRun(object.get());
    com_ptr<IDispatch> dispatch;
    if (SUCCEEDED(hr)) hr = object.query(IID_IDispatch, dispatch);
    if (FAILED(hr)) {
        if (error != nullptr) error->m_sc = hr;
        return false;
    }
    AttachDispatch(dispatch.detach());
    return true;
}

void COleDispatchDriver::AttachDispatch(IDispatch* dispatch, bool autoRelease) {
    releaseHeld(*this);
    m_lpDispatch = dispatch;
    m_bAutoRelease = autoRelease;
}

IDispatch* COleDispatchDriver::DetachDispatch() {
    return std::exchange(m_lpDispatch, nullptr);
}

void COleDispatchDriver::ReleaseDispatch() {
    releaseHeld(*this);
}

void COleDispatchDriver::InvokeHelper(DISPID id, WORD flags, VARTYPE resultType, void* result,
                                      const BYTE* parameters, ...) {
    va_list arguments;
    va_start(arguments, parameters);
    try {
        invoke(m_lpDispatch, id, flags, resultType, result, parameters, &arguments);
    } catch (...) {
        va_end(arguments);
        throw;
    }
    va_end(arguments);
}

void COleDispatchDriver::GetProperty(DISPID id, VARTYPE type, void* value) {
    InvokeHelper(id, DISPATCH_PROPERTYGET, type, value, VTS_NONE);
}

void COleDispatchDriver::SetProperty(DISPID id, UINT type, ...) {
    const BYTE kind[2] = {static_cast<BYTE>(type), 0};
    va_list arguments;
    va_start(arguments, type);
    try {
        invoke(m_lpDispatch, id, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, kind, &arguments);
    } catch (...) {
        va_end(arguments);
        throw;
    }
    va_end(arguments);
}
