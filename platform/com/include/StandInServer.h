#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "IUnknown.h"
#include "ServerControl.h"
#include "WinError.h"

// What a stand-in automation server shares between its objects: the count of
// references they hold, and the controls a test uses to make the server
// misbehave. Each member is a fault site "<server>.<member>" (for example
// "word.Rows.Add"; "word" arms them all), failing with the HRESULT armed.
class StandInServer final : public ServerControl {
  public:
    // name: the first part of the server's fault sites.
    explicit StandInServer(std::string name) : name_(std::move(name)) {}
    // Not copied: it keeps places in its own counts.
    StandInServer(const StandInServer&) = delete;
    StandInServer& operator=(const StandInServer&) = delete;

    void refuseQueryInterface(HRESULT hr) override { queryRefusal_ = hr; }
    void goAway(bool gone = true) override { gone_ = gone; }
    bool gone() const { return gone_; }
    void resetControls() override;
    long calls(const std::string& member) const override;
    // The server's faults are this process's.
    void failAt(const std::string& sites, long nth, FaultSites::Mode mode, int error) override;
    bool anyFired() const override;
    std::string firstFired() const override;
    void resetFaults() override;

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
    long tableReferences() const override { return tableReferences_; }

    long references() const override { return references_; }
    long objects() const override { return objects_; }
    void referenceAdded() { ++references_; }
    void referenceReleased() { --references_; }
    void objectMade();
    void objectFreed();

    // Where the server is a program of its own, each object alive holds the
    // program: hold is called as an object is made, release as one is freed.
    void holdProcessWith(void (*hold)(), void (*release)()) {
        holdProcess_ = hold;
        releaseProcess_ = release;
    }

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
    void (*holdProcess_)() = nullptr;
    void (*releaseProcess_)() = nullptr;
};
