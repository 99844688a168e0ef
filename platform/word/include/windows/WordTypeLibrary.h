#pragma once

#include "IUnknown.h"

// The type library of the word processor's dual interfaces (Word.idl), kept
// as a resource of the stand-in's library. Registered, it lets the system
// marshal those interfaces into another apartment or process, as the real
// program's registration does; a test registers it while it needs it.
class WordTypeLibrary {
  public:
    // S_OK, or the system's failure to load or register it.
    static HRESULT install();
    static void uninstall();
};
