/*
 * Maps a module library, checks its interface version and then talks to it through its entry point
 * with init and unload messages. load fills library_ and entryPoint_ step by step, and a step that
 * fails after mapping starts goes through fail, which records the reason and unmaps again.
 */
#include "HostModuleLoader.h"

#include "LibLoaderApi.h"
#include "WinError.h"

namespace {

using ApiVersion = int (*)();

HMODULE moduleOf(void* library) {
    return static_cast<HMODULE>(library);
}

// An exported function of the library as a function of type Function.
template <typename Function>
Function exported(void* library, const char* name) {
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(GetProcAddress(moduleOf(library), name)));
}

}  // namespace

HostModuleLoader::~HostModuleLoader() {
    if (isLoaded()) unload();
}

bool HostModuleLoader::fail(const std::string& why) {
    error_ = why;
    unmap();
    return false;
}

// Clears both pointers together, since entryPoint_ points into the library and would dangle once
// that is freed.
void HostModuleLoader::unmap() {
    if (library_ != nullptr) FreeLibrary(moduleOf(library_));
    library_ = nullptr;
    entryPoint_ = nullptr;
}

bool HostModuleLoader::load(const std::wstring& path) {
    if (isLoaded()) {
        error_ = "a module is already loaded";
        return false;
    }
    error_.clear();
    library_ = LoadLibraryW(path.c_str());
    if (library_ == nullptr) {
        return fail("the library cannot be mapped (system error " + std::to_string(GetLastError()) +
                    ")");
    }
    auto version = exported<ApiVersion>(library_, "acrxGetApiVersion");
    if (version == nullptr) return fail("the library exports no acrxGetApiVersion");
    // Checked before acrxEntryPoint is looked up, so a module with another interface version is
    // never sent a message.
    if (version() != AcRx::kApiVersion) return fail("the library speaks another interface version");
    entryPoint_ = exported<EntryPoint>(library_, "acrxEntryPoint");
    if (entryPoint_ == nullptr) return fail("the library exports no acrxEntryPoint");
    if (send(AcRx::kInitAppMsg) != AcRx::kRetOK) return fail("module refused initialisation");
    return true;
}

bool HostModuleLoader::unload() {
    if (!isLoaded()) return false;
    // A module that refuses to unload stays mapped with its entry point intact, so unload can be
    // tried again.
    if (send(AcRx::kUnloadAppMsg) != AcRx::kRetOK) return false;
    unmap();
    return true;
}

void* HostModuleLoader::symbol(const char* name) const {
    if (!isLoaded() || name == nullptr) return nullptr;
    return exported<void*>(library_, name);
}

AcRx::AppRetCode HostModuleLoader::send(AcRx::AppMsgCode message) {
    if (entryPoint_ == nullptr) return AcRx::kRetError;
    return entryPoint_(message, appPacket());
}
