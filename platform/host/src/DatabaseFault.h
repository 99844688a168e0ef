#pragma once

#include "AcadErrorStatus.h"
#include "FaultSites.h"

namespace host_detail {

// The status armed at a database site, or eOk when it does not fail now.
inline Acad::ErrorStatus databaseFault(const char* site) {
    int status = Acad::eOk;
    if (!FaultSites::shouldFail(site, &status)) return Acad::eOk;
    return static_cast<Acad::ErrorStatus>(status);
}

}  // namespace host_detail
