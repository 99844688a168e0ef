#include "HostModuleLoader.h"

#include <dlfcn.h>

namespace {
using ApiVersion = int (*)();
}

HostModuleLoader::~HostModuleLoader() {
    if (isLoaded()) unload();
}

bool HostModuleLoader::fail(const std::string& why) {
    error_ = why;
    unmap();
    return false;
}

void HostModuleLoader::unmap() {
    if (library_ != nullptr) dlclose(library_);
    library_ = nullptr;
    entryPoint_ = nullptr;
}

bool HostModuleLoader::load(const std::string& path) {
    if (isLoaded()) {
        error_ = "a module is already loaded";
        return false;
    }
    error_.clear();
    library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library_ == nullptr) {
        const char* why = dlerror();
        return fail(why ? why : "cannot map " + path);
    }
    auto version = reinterpret_cast<ApiVersion>(dlsym(library_, "acrxGetApiVersion"));
    if (version == nullptr) return fail("no acrxGetApiVersion in " + path);
    if (version() != AcRx::kApiVersion) return fail("interface version mismatch in " + path);
    entryPoint_ = reinterpret_cast<EntryPoint>(dlsym(library_, "acrxEntryPoint"));
    if (entryPoint_ == nullptr) return fail("no acrxEntryPoint in " + path);
    if (send(AcRx::kInitAppMsg) != AcRx::kRetOK) return fail("module refused initialisation");
    return true;
}

bool HostModuleLoader::unload() {
    if (!isLoaded()) return false;
    if (send(AcRx::kUnloadAppMsg) != AcRx::kRetOK) return false;
    unmap();
    return true;
}

AcRx::AppRetCode HostModuleLoader::send(AcRx::AppMsgCode message) {
    if (entryPoint_ == nullptr) return AcRx::kRetError;
    return entryPoint_(message, appPacket());
}
