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
    ++calls_[member];
    if (gone_) return RPC_E_DISCONNECTED;
    int error = E_FAIL;
    if (FaultSites::shouldFail(name_ + "." + member, &error)) return static_cast<HRESULT>(error);
    return S_OK;
}
