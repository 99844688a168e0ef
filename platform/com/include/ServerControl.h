#pragma once

#include <string>

#include "FaultSites.h"
#include "IUnknown.h"

// The controls a test has over a stand-in automation server, wherever the
// server runs: the calls it has seen, the references and objects it holds,
// the faults armed in its process, and how it misbehaves.
class ServerControl {
  public:
    // Every QueryInterface answers hr (and no interface) until called with S_OK.
    virtual void refuseQueryInterface(HRESULT hr) = 0;
    // A server that has gone away answers every call with RPC_E_DISCONNECTED.
    virtual void goAway(bool gone = true) = 0;
    // Answers QueryInterface again, comes back, and forgets the call counts.
    virtual void resetControls() = 0;
    // The number of calls of member since the last resetControls.
    virtual long calls(const std::string& member) const = 0;
    // References held on the server's objects, by anyone (where the server
    // runs in another process, the system's own among them).
    virtual long references() const = 0;
    // Objects alive.
    virtual long objects() const = 0;
    // References the running-object table holds on the server's objects.
    virtual long tableReferences() const = 0;

    // The fault sites of the server's process (see FaultSites).
    virtual void failAt(const std::string& sites, long nth, FaultSites::Mode mode, int error) = 0;
    virtual bool anyFired() const = 0;
    // The site of the first fault that fired since the last reset, or empty.
    virtual std::string firstFired() const = 0;
    virtual void resetFaults() = 0;

  protected:
    ServerControl() = default;
    ServerControl(const ServerControl&) = default;
    ServerControl& operator=(const ServerControl&) = default;
    ~ServerControl() = default;
};
