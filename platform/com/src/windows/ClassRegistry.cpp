#include "ClassRegistry.h"

#include <string>
#include <vector>

#include "ClassFactory.h"
#include "ComRuntime.h"
#include "com_ptr.h"

namespace {

struct InstalledClass {
    CLSID clsid;
    ClassRegistry::Factory factory;
};

// Never destroyed, so that clean-up at exit may reach them in any order.
std::vector<InstalledClass>& installedClasses() {
    static auto* classes = new std::vector<InstalledClass>;
    return *classes;
}

const InstalledClass* findClass(REFCLSID clsid) {
    for (const InstalledClass& entry : installedClasses())
        if (entry.clsid == clsid) return &entry;
    return nullptr;
}

std::wstring braced(REFCLSID clsid) {
    wchar_t text[39] = {};
    StringFromGUID2(clsid, text, 39);
    return text;
}

std::wstring classKey(REFCLSID clsid) {
    return L"CLSID\\" + braced(clsid);
}

// The path of the program or library that holds address.
std::wstring modulePath(const void* address) {
    HMODULE self = nullptr;
    GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        static_cast<LPCWSTR>(address), &self);
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(self, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// The path of this library, which the registry names as the classes' server,
// and beside which the stand-ins' programs lie.
std::wstring libraryPath() {
    return modulePath(reinterpret_cast<const void*>(&libraryPath));
}

void setValue(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
    RegSetKeyValueW(HKEY_CLASSES_ROOT, key.c_str(), name, REG_SZ, value.c_str(),
                    static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

// The programmatic identifier the registry gives the class, empty for none.
std::wstring registeredProgId(REFCLSID clsid) {
    wchar_t text[256] = {};
    DWORD size = sizeof(text);
    if (RegGetValueW(HKEY_CLASSES_ROOT, (classKey(clsid) + L"\\ProgID").c_str(), nullptr,
                     RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS)
        return {};
    return text;
}

// Enters the class under progId, and progId as the class's name.
void setNames(const wchar_t* progId, REFCLSID clsid) {
    setValue(std::wstring(progId) + L"\\CLSID", nullptr, braced(clsid));
    setValue(classKey(clsid) + L"\\ProgID", nullptr, progId);
}

}  // namespace

void ClassRegistry::install(const wchar_t* progId, REFCLSID clsid, Factory factory) {
    uninstall(clsid);
    installedClasses().push_back({clsid, factory});
    setNames(progId, clsid);
    const std::wstring server = classKey(clsid) + L"\\InprocServer32";
    setValue(server, nullptr, libraryPath());
    // Served directly to a thread of either kind of apartment.
    setValue(server, L"ThreadingModel", L"Both");
}

void ClassRegistry::installProgram(const wchar_t* progId, REFCLSID clsid, const wchar_t* program) {
    uninstall(clsid);
    setNames(progId, clsid);
    std::wstring path = libraryPath();
    path.resize(path.find_last_of(L"\\/") + 1);
    // Quoted, as the system reads the value as a command line.
    setValue(classKey(clsid) + L"\\LocalServer32", nullptr, L"\"" + path + program + L"\"");
}

// Takes the class out of the registry too where another process, since
// ended, left it there.
void ClassRegistry::uninstall(REFCLSID clsid) {
    if (const std::wstring progId = registeredProgId(clsid); !progId.empty())
        RegDeleteTreeW(HKEY_CLASSES_ROOT, progId.c_str());
    RegDeleteTreeW(HKEY_CLASSES_ROOT, classKey(clsid).c_str());
    auto& classes = installedClasses();
    for (auto it = classes.begin(); it != classes.end(); ++it)
        if (it->clsid == clsid) {
            classes.erase(it);
            return;
        }
}

HRESULT ClassRegistry::installTypeLibrary(const void* address) {
    com_ptr<ITypeLib> library;
    return LoadTypeLibEx(modulePath(address).c_str(), REGKIND_REGISTER, library.put());
}

void ClassRegistry::uninstallTypeLibrary(const void* address) {
    com_ptr<ITypeLib> library;
    TLIBATTR* attributes = nullptr;
    if (LoadTypeLibEx(modulePath(address).c_str(), REGKIND_NONE, library.put()) != S_OK ||
        library->GetLibAttr(&attributes) != S_OK)
        return;
    const TLIBATTR kept = *attributes;
    library->ReleaseTLibAttr(attributes);
    UnRegisterTypeLib(kept.guid, kept.wMajorVerNum, kept.wMinorVerNum, kept.lcid, kept.syskind);
}

// What the system calls for the class object of a class the registry names
// this library for.
STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    const InstalledClass* entry = findClass(clsid);
    if (entry == nullptr) return CLASS_E_CLASSNOTAVAILABLE;
    auto* factory = new ClassFactory(entry->factory);
    const HRESULT asked = factory->QueryInterface(iid, object);
    factory->Release();
    return asked;
}
