#pragma once

#include <vector>

#include "ClassRegistry.h"
#include "StandInServer.h"

// The skeleton of a stand-in server's program on Windows, which the system
// starts for a client of one of its classes (a local server, as the real
// office programs are): registers the classes' objects for other processes,
// serves their calls on its thread, and ends when the last of its objects and
// its clients' locks have gone.
class LocalServer {
  public:
    struct ServedClass {
        CLSID clsid;
        ClassRegistry::Factory factory;
    };

    // Serves classes until the program ends; returns its exit code. Each
    // object of server holds the program while it lives.
    static int serve(StandInServer& server, const std::vector<ServedClass>& classes);

    // An object (or a lock) that keeps the program running is made, or goes.
    static void hold();
    static void release();
};
