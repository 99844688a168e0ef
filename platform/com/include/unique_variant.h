#pragma once

#include "UniqueResource.h"
#include "Variant.h"

struct VariantTraits {
    using type = VARIANT;
    static type invalid() noexcept {
        VARIANT empty;
        VariantInit(&empty);
        return empty;
    }
    static bool isValid(const type& value) noexcept { return value.vt != VT_EMPTY; }
    static void close(type& value) noexcept { VariantClear(&value); }
};

// A VARIANT cleared with VariantClear on every path: its string freed, its
// reference released. put() hands out the empty value for a call to fill.
using unique_variant = UniqueResource<VariantTraits>;
