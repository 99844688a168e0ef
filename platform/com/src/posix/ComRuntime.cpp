/*
 * Provides COM's class look-up, object creation and running-object table from two lists in the
 * process's own memory. Classes get in through ClassRegistry::install, and CoCreateInstance calls
 * the factory stored there directly. The lists are shared by the whole process, while the
 * initialisation count belongs to each thread and is checked when an object is created, fetched
 * from the table or registered in it.
 */
#include "ComRuntime.h"

#include <string>
#include <vector>

#include "ClassRegistry.h"
#include "wcsrt.h"

namespace {

struct InstalledClass {
    std::wstring progId;
    CLSID clsid;
    ClassRegistry::Factory factory;
};

struct RunningObject {
    DWORD registration;
    CLSID clsid;
    // Counted by hand: one reference from RegisterActiveObject until RevokeActiveObject.
    IUnknown* object;
};

// Never destroyed, so that clean-up at exit may reach them in any order.
std::vector<InstalledClass>& installedClasses() {
    static auto* classes = new std::vector<InstalledClass>;
    return *classes;
}

std::vector<RunningObject>& runningObjects() {
    static auto* objects = new std::vector<RunningObject>;
    return *objects;
}

thread_local long initializations = 0;

// The pointer leads into the vector, so it holds only until the next install or uninstall.
const InstalledClass* findClass(REFCLSID clsid) {
    for (const InstalledClass& entry : installedClasses())
        if (entry.clsid == clsid) return &entry;
    return nullptr;
}

}  // namespace

void ClassRegistry::install(const wchar_t* progId, REFCLSID clsid, Factory factory) {
    // Keeps one entry per class: installing a clsid again replaces its name and factory.
    uninstall(clsid);
    installedClasses().push_back({progId, clsid, factory});
}

void ClassRegistry::uninstall(REFCLSID clsid) {
    auto& classes = installedClasses();
    for (auto it = classes.begin(); it != classes.end(); ++it)
        if (it->clsid == clsid) {
            classes.erase(it);
            return;
        }
}

HRESULT CoInitialize(void* reserved) {
    if (reserved != nullptr) return E_INVALIDARG;
    // The old count decides: 0 gives S_OK, 1 or more S_FALSE.
    return initializations++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
    // Stops at zero, so a surplus call cannot make the count negative and spoil the tests for 0.
    if (initializations > 0) --initializations;
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid) {
    if (progId == nullptr || clsid == nullptr) return E_INVALIDARG;
    for (const InstalledClass& entry : installedClasses())
        if (_wcsicmp(entry.progId.c_str(), progId) == 0) {
            *clsid = entry.clsid;
            return S_OK;
        }
    return CO_E_CLASSSTRING;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid,
                         void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (initializations == 0) return CO_E_NOTINITIALIZED;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    // Only tests that a known server kind is named: 0x8 & 0x17 is 0 and is refused, 0x1 passes.
    // The choice does not affect which factory runs.
    if ((context & CLSCTX_ALL) == 0) return E_INVALIDARG;
    const InstalledClass* entry = findClass(clsid);
    if (entry == nullptr) return REGDB_E_CLASSNOTREG;
    return entry->factory(iid, object);
}

HRESULT OleRun(IUnknown* object) {
    return object != nullptr ? S_OK : E_INVALIDARG;
}

HRESULT GetActiveObject(REFCLSID clsid, void*, IUnknown** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (initializations == 0) return CO_E_NOTINITIALIZED;
    // With several registrations of one class the earliest still in the table wins.
    for (const RunningObject& running : runningObjects())
        if (running.clsid == clsid) {
            running.object->AddRef();
            *object = running.object;
            return S_OK;
        }
    return MK_E_UNAVAILABLE;
}

HRESULT RegisterActiveObject(IUnknown* object, REFCLSID clsid, DWORD, DWORD* registration) {
    if (object == nullptr || registration == nullptr) return E_INVALIDARG;
    if (initializations == 0) return CO_E_NOTINITIALIZED;
    // Incremented before use, so the first registration is 1; StandInServer::leaveRunningTable
    // takes 0 to mean not registered.
    static DWORD nextRegistration = 0;
    object->AddRef();
    *registration = ++nextRegistration;
    runningObjects().push_back({*registration, clsid, object});
    return S_OK;
}

HRESULT RevokeActiveObject(DWORD registration, void*) {
    auto& objects = runningObjects();
    for (auto it = objects.begin(); it != objects.end(); ++it)
        if (it->registration == registration) {
            // The entry goes before the release, which may free the object and run code that uses
            // this table again; the pointer is saved because erase invalidates the iterator.
            IUnknown* object = it->object;
            objects.erase(it);
            object->Release();
            return S_OK;
        }
    return E_INVALIDARG;
}
