#pragma once

#include "Bstr.h"
#include "UniqueResource.h"

struct SysFreeStringCall {
    void operator()(BSTR text) const noexcept { SysFreeString(text); }
};

// An automation string freed with SysFreeString on every path.
using unique_bstr = UniqueHandle<BSTR, SysFreeStringCall>;
