#include "WordTypeLibrary.h"

#include "ClassRegistry.h"

namespace {

// An address inside this library, which holds the type library.
const void* inThisLibrary() {
    return reinterpret_cast<const void*>(&inThisLibrary);
}

}  // namespace

HRESULT WordTypeLibrary::install() {
    return ClassRegistry::installTypeLibrary(inThisLibrary());
}

void WordTypeLibrary::uninstall() {
    ClassRegistry::uninstallTypeLibrary(inThisLibrary());
}
