// What the module sets up when the host maps it and takes down when the host
// unmaps it. Both objects live in this one file so that their order is fixed:
// built top to bottom at load, destroyed bottom to top at unload, so the
// optional argument is cleared before the data manager leaves the host.

#include "AsdkDataManager.h"
#include "CDocData.h"
#include "OptionalArgument.h"

namespace {

AsdkDataManager<CDocData> documentDataManager;

struct OptionalArgumentCleanup {
    OptionalArgumentCleanup() = default;
    OptionalArgumentCleanup(const OptionalArgumentCleanup&) = delete;
    OptionalArgumentCleanup& operator=(const OptionalArgumentCleanup&) = delete;
    ~OptionalArgumentCleanup() { VariantClear(&optionalArgument); }
};

OptionalArgumentCleanup optionalArgumentCleanup;

}  // namespace
