#pragma once

#include <cstdint>

namespace host_detail {

// Sets the host's error-number variable (errno) as the host itself does: not
// a logged call, and never refused.
void setErrorNumber(int16_t value);

}  // namespace host_detail
