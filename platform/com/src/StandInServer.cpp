#include "StandInServer.h"

#include <cstring>
#include <utility>

#include "ComRuntime.h"
#include "FaultSites.h"

namespace {

// More than any stand-in's members.
constexpr size_t maxAddresses = 64;

}  // namespace

void StandInServer::resetControls() {
    queryRefusal_ = S_OK;
    gone_ = false;
    byAddress_.clear();
    calls_.clear();
}

long StandInServer::calls(const std::string& member) const {
    auto found = calls_.find(member);
    return found != calls_.end() ? found->second : 0;
}

long& StandInServer::countOf(const char* member) {
    for (size_t i = 0; i < byAddress_.size(); ++i) {
        const auto [address, counted] = byAddress_[i];
        if (address != member || std::strcmp(counted->first.c_str(), member) != 0) continue;
        // A name found moves one place to the front: the members called most
        // often (a cell's, in a fill) end up first.
        if (i > 0) std::swap(byAddress_[i], byAddress_[i - 1]);
        return counted->second;
    }
    const std::string_view name(member);
    auto counted = calls_.find(name);
    if (counted == calls_.end()) counted = calls_.emplace(std::string(name), 0).first;
    // A bounded list: names that are not literals fall back to the look-up.
    if (byAddress_.size() < maxAddresses) byAddress_.emplace_back(member, counted);
    return counted->second;
}

HRESULT StandInServer::enter(const char* member) {
    ++countOf(member);
    if (gone_) return RPC_E_DISCONNECTED;
    // The site's name is made only while a fault is armed somewhere.
    int error = E_FAIL;
    if (FaultSites::anyArmed() && FaultSites::shouldFail(name_ + "." + member, &error))
        return static_cast<HRESULT>(error);
    return S_OK;
}

void StandInServer::failAt(const std::string& sites, long nth, FaultSites::Mode mode, int error) {
    FaultSites::failAt(sites, nth, mode, error);
}

bool StandInServer::anyFired() const {
    return FaultSites::anyFired();
}

std::string StandInServer::firstFired() const {
    const auto& fired = FaultSites::fired();
    return fired.empty() ? std::string() : fired.front().site;
}

void StandInServer::resetFaults() {
    FaultSites::reset();
}

void StandInServer::objectMade() {
    ++objects_;
    if (holdProcess_ != nullptr) holdProcess_();
}

// Last: the release may end the program's message loop.
void StandInServer::objectFreed() {
    --objects_;
    if (releaseProcess_ != nullptr) releaseProcess_();
}

void StandInServer::enterRunningTable(IUnknown* object, REFCLSID clsid, DWORD* registration) {
    const long before = references_;
    if (RegisterActiveObject(object, clsid, ACTIVEOBJECT_STRONG, registration) == S_OK)
        tableReferences_ = references_ - before;
}

void StandInServer::leaveRunningTable(DWORD* registration) {
    if (*registration == 0) return;
    RevokeActiveObject(std::exchange(*registration, 0), nullptr);
    tableReferences_ = 0;
}
