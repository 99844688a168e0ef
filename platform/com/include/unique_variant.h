#pragma once

#include "UniqueResource.h"
#include "Variant.h"

struct VariantTraits {
    using type = VARIANT;
    // Empty, as VariantInit leaves it, and zero throughout: made by one store,
    // which the copies of the whole value read back at once.
    static type invalid() noexcept { return VARIANT(); }
    static bool isValid(const type& value) noexcept { return value.vt != VT_EMPTY; }
    static void close(type& value) noexcept { VariantClear(&value); }
};

// A VARIANT cleared with VariantClear on every path: its string freed, its
// reference released. put() hands out the empty value for a call to fill.
using unique_variant = UniqueResource<VariantTraits>;
