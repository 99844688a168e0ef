#pragma once

#include "GuidType.h"

// The identifiers of the system's interfaces and of its office programs end
// in C000-000000000046.
constexpr GUID systemGuid(unsigned long data1) {
    return {static_cast<decltype(GUID::Data1)>(data1),
            0x0000,
            0x0000,
            {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
}
