#include "StandInServer.h"

#include "FaultSites.h"

void StandInServer::resetControls() {
    queryRefusal_ = S_OK;
    gone_ = false;
    calls_.clear();
}

long StandInServer::calls(const std::string& member) const {
    auto found = calls_.find(member);
    return found != calls_.end() ? found->second : 0;
}

HRESULT StandInServer::enter(const char* member) {
    const std::string_view name(member);
    auto counted = calls_.find(name);
    if (counted == calls_.end()) counted = calls_.emplace(std::string(name), 0).first;
    ++counted->second;
    if (gone_) return RPC_E_DISCONNECTED;
    // The site's name is made only while a fault is armed somewhere.
    int error = E_FAIL;
    if (FaultSites::anyArmed() && FaultSites::shouldFail(name_ + "." + member, &error))
        return static_cast<HRESULT>(error);
    return S_OK;
}
