#pragma once

#include "IUnknown.h"

// The classes installed on this system: what CLSIDFromProgID and
// CoCreateInstance find. Servers install themselves here; tests choose which
// are installed. On Windows a class is entered in the system's registry
// (HKEY_CLASSES_ROOT, which every process of the machine shares) as an
// in-process server of this library, which makes the objects through the
// factory installed in the calling process, or as a program of its own.
class ClassRegistry {
  public:
    // Makes an object of the class and asks it for iid.
    using Factory = HRESULT (*)(REFIID iid, void** object);

    // Installs (or replaces) the class under progId.
    static void install(const wchar_t* progId, REFCLSID clsid, Factory factory);
    static void uninstall(REFCLSID clsid);
#ifdef _WIN32
    // Installs (or replaces) the class under progId as served by a program
    // of its own (a local server): program, the file name of one that lies
    // beside this library, which the system starts for the first client.
    static void installProgram(const wchar_t* progId, REFCLSID clsid, const wchar_t* program);
    // Registers the type library that the program or library holding address
    // keeps as its resource, so that the system marshals the dual and
    // automation interfaces it describes between apartments and processes;
    // the result of the system's LoadTypeLibEx. Only the system's COM has
    // apartments: the stand-in runtime calls every interface directly.
    static HRESULT installTypeLibrary(const void* address);
    // Takes that type library and its interfaces out of the registry again.
    static void uninstallTypeLibrary(const void* address);
#endif
};
