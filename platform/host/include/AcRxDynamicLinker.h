#pragma once

#include <string>
#include <vector>

#include "AcRxObject.h"

// The host's module linker. This one records every call made on it, with the
// module identifier passed, for tests to read back.
class AcRxDynamicLinker : public AcRxObject {
  public:
    struct Call {
        std::wstring operation;
        void* appId;
    };

    AcRxClass* isA() const override;
    static AcRxClass* desc();

    // Lets the host unload the module later.
    virtual bool unlockApplication(void* appId) const;
    // Marks the module as able to work with several open drawings.
    virtual bool registerAppMDIAware(void* appId) const;

    const std::vector<Call>& calls() const { return calls_; }
    void clearCalls() const { calls_.clear(); }

  private:
    mutable std::vector<Call> calls_;
};
