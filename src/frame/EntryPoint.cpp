#include "EntryPoint.h"

#include "AcRxClass.h"
#include "AcRxDictionary.h"
#include "AcRxDynamicLinker.h"

namespace {

// The host's module linker, or null when the registry holds none or holds an
// object of another class under its name.
AcRxDynamicLinker* dynamicLinker() {
    AcRxObject* service = acrxSysRegistry()->at(L"DynamicLinker");
    if (service == nullptr || !service->isA()->isDerivedFrom(AcRxDynamicLinker::desc())) {
        return nullptr;
    }
    return static_cast<AcRxDynamicLinker*>(service);
}

void initApplication(void* appPacket) {
    if (AcRxDynamicLinker* linker = dynamicLinker()) linker->unlockApplication(appPacket);
    if (AcRxDynamicLinker* linker = dynamicLinker()) linker->registerAppMDIAware(appPacket);
}

}  // namespace

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* appPacket) {
    if (message == AcRx::kInitAppMsg) initApplication(appPacket);
    return AcRx::kRetOK;
}

extern "C" int acrxGetApiVersion() {
    return AcRx::kApiVersion;
}
