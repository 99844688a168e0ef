#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "IUnknown.h"
#include "WinError.h"

// What a stand-in automation server shares between its objects: the count of
// references they hold, and the controls a test uses to make the server
// misbehave. Each member is a fault site "<server>.<member>" (for example
// "word.Rows.Add"; "word" arms them all), failing with the HRESULT armed.
class StandInServer {
  public:
    // name: the first part of the server's fault sites.
    explicit StandInServer(std::string name) : name_(std::move(name)) {}
    // Not copied: it keeps places in its own counts.
    StandInServer(const StandInServer&) = delete;
    StandInServer& operator=(const StandInServer&) = delete;

    // Every QueryInterface answers hr (and no interface) until called with S_OK.
    void refuseQueryInterface(HRESULT hr) { queryRefusal_ = hr; }
    // A server that has gone away answers every call with RPC_E_DISCONNECTED.
    void goAway(bool gone = true) { gone_ = gone; }
    bool gone() const { return gone_; }
    // Answers QueryInterface again, comes back, and forgets the call counts.
    void resetControls();
    // The number of calls of member since the last resetControls.
    long calls(const std::string& member) const;

    // Called by every member first: S_OK to go on, else the result to give.
    HRESULT enter(const char* member);
    // What QueryInterface answers before it looks at the interface asked for.
    HRESULT queryAnswer() const { return gone_ ? RPC_E_DISCONNECTED : queryRefusal_; }

    // Enters object in the running-object table as the running object of
    // clsid, its registration into *registration, and keeps how many
    // references the table took (a number of the table's own).
    void enterRunningTable(IUnknown* object, REFCLSID clsid, DWORD* registration);
    // Takes *registration (0: none) out of the table and sets it to 0.
    void leaveRunningTable(DWORD* registration);
    // References the running-object table holds on the server's objects.
    long tableReferences() const { return tableReferences_; }

    // References held on the server's objects, by anyone.
    long references() const { return references_; }
    // Objects alive.
    long objects() const { return objects_; }
    void referenceAdded() { ++references_; }
    void referenceReleased() { --references_; }
    void objectMade() { ++objects_; }
    void objectFreed() { --objects_; }

  private:
    std::string name_;
    HRESULT queryRefusal_ = S_OK;
    bool gone_ = false;
    using Counts = std::map<std::string, long, std::less<>>;
    // The count of member's calls, made on its first call.
    long& countOf(const char* member);

    // Looked up by the member's name without making a string of it.
    Counts calls_;
    // The names' addresses already seen, each with its count: members name
    // themselves with literals, so a name's address finds its count without
    // a look-up by the name (checked against the name counted there).
    std::vector<std::pair<const char*, Counts::iterator>> byAddress_;
    long references_ = 0;
    long objects_ = 0;
    long tableReferences_ = 0;
};
