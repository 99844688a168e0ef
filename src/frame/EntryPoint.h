#pragma once

#include "AcRx.h"
#include "CadutilExport.h"

extern "C" {

// Called by the host for every message it sends to the module. Message 1
// unlocks the module and registers it as able to work with several drawings;
// every message returns kRetOK.
CADUTIL_API AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* appPacket);

// The host interface version the module was built for.
CADUTIL_API int acrxGetApiVersion();
}
