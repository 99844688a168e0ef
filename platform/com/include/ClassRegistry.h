#pragma once

#include "IUnknown.h"

// The classes installed on this system: what CLSIDFromProgID and
// CoCreateInstance find. Servers install themselves here; tests choose which
// are installed.
class ClassRegistry {
  public:
    // Makes an object of the class and asks it for iid.
    using Factory = HRESULT (*)(REFIID iid, void** object);

    // Installs (or replaces) the class under progId.
    static void install(const wchar_t* progId, REFCLSID clsid, Factory factory);
    static void uninstall(REFCLSID clsid);
    static bool installed(REFCLSID clsid);
    // The count of COM initialisations of the calling thread.
    static long threadInitializations();
};
