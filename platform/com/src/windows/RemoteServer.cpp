#include "RemoteServer.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ClassRegistry.h"
#include "ComRuntime.h"
#include "ControlMembers.h"

namespace {

// How long a program may take to end once let go.
constexpr DWORD endingTime = 10000;

[[noreturn]] void lost(const wchar_t* program, const char* what, HRESULT result) {
    std::fprintf(stderr, "the stand-in server's program %ls %s (0x%08lx)\n", program, what,
                 static_cast<unsigned long>(result));
    std::abort();
}

// An automation string of a narrow ASCII name.
struct NameArgument {
    explicit NameArgument(const std::string& name)
        : text(SysAllocStringLen(std::wstring(name.begin(), name.end()).c_str(),
                                 static_cast<UINT>(name.size()))) {}
    NameArgument(const NameArgument&) = delete;
    NameArgument& operator=(const NameArgument&) = delete;
    ~NameArgument() { SysFreeString(text); }
    BSTR text;
};

}  // namespace

VARIANT RemoteServer::numberArgument(long number) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_I4;
    value.lVal = number;
    return value;
}

VARIANT RemoteServer::textArgument(BSTR text) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = text;
    return value;
}

VARIANT RemoteServer::truthArgument(bool truth) {
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BOOL;
    value.boolVal = truth ? VARIANT_TRUE : VARIANT_FALSE;
    return value;
}

void RemoteServer::CloseProcess::operator()(HANDLE process) const noexcept {
    CloseHandle(process);
}

RemoteServer::RemoteServer(REFCLSID controlClass, const wchar_t* controlProgId,
                           const wchar_t* program)
    : controlClass_(controlClass), controlProgId_(controlProgId), program_(program) {}

IDispatch* RemoteServer::control() const {
    if (control_) return control_.get();
    // The test program's own hold on COM for this thread, kept until stop,
    // so that proxies outlive the module's initialisations.
    CoInitialize(nullptr);
    ClassRegistry::installProgram(controlProgId_, controlClass_, program_);
    const HRESULT made = CoCreateInstance(controlClass_, nullptr, CLSCTX_LOCAL_SERVER,
                                          IID_IDispatch, control_.put_void());
    if (FAILED(made)) lost(program_, "did not start", made);
    const auto id = static_cast<DWORD>(call(control_member::processId, {}).get().lVal);
    process_.reset(OpenProcess(SYNCHRONIZE, FALSE, id));
    return control_.get();
}

unique_variant RemoteServer::call(DISPID id, std::initializer_list<VARIANT> arguments) const {
    // Passed last first.
    std::vector<VARIANT> passed(arguments.begin(), arguments.end());
    std::vector<VARIANT> reversed(passed.rbegin(), passed.rend());
    DISPPARAMS parameters = {reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    unique_variant result;
    const HRESULT called = control()->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                                             &parameters, result.put(), nullptr, nullptr);
    if (called != S_OK) lost(program_, "did not answer its control", called);
    return result;
}

long RemoteServer::number(DISPID id) const {
    return call(id, {}).get().lVal;
}

bool RemoteServer::truth(DISPID id) const {
    return call(id, {}).get().boolVal != VARIANT_FALSE;
}

bool RemoteServer::stop() {
    if (!control_) return true;
    control_.reset();
    const bool ended = WaitForSingleObject(process_.get(), endingTime) == WAIT_OBJECT_0;
    process_.reset();
    ClassRegistry::uninstall(controlClass_);
    CoUninitialize();
    return ended;
}

void RemoteServer::refuseQueryInterface(HRESULT hr) {
    call(control_member::refuseQueryInterface, {numberArgument(hr)});
}

void RemoteServer::goAway(bool gone) {
    call(control_member::goAway, {truthArgument(gone)});
}

void RemoteServer::resetControls() {
    call(control_member::resetControls, {});
}

long RemoteServer::calls(const std::string& member) const {
    const NameArgument name(member);
    return call(control_member::calls, {textArgument(name.text)}).get().lVal;
}

long RemoteServer::references() const {
    return number(control_member::references);
}

long RemoteServer::objects() const {
    return number(control_member::objects);
}

long RemoteServer::tableReferences() const {
    return number(control_member::tableReferences);
}

void RemoteServer::failAt(const std::string& sites, long nth, FaultSites::Mode mode, int error) {
    const NameArgument name(sites);
    call(control_member::failAt,
         {textArgument(name.text), numberArgument(nth),
          truthArgument(mode == FaultSites::Mode::fromThenOn), numberArgument(error)});
}

bool RemoteServer::anyFired() const {
    return truth(control_member::anyFired);
}

std::string RemoteServer::firstFired() const {
    const unique_variant site = call(control_member::firstFired, {});
    const BSTR text = site.get().bstrVal;
    // Site names are ASCII.
    return std::string(text, text + SysStringLen(text));
}

void RemoteServer::resetFaults() {
    call(control_member::resetFaults, {});
}
