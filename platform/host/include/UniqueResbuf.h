#pragma once

#include "UniqueResource.h"
#include "acut.h"

// Releases a whole chain from its first node.
struct ReleaseResbufChain {
    void operator()(resbuf* chain) const noexcept { acutRelRb(chain); }
};

// A result-buffer chain owned from its first node; acutRelRb frees it, with
// the strings and byte blocks its nodes own.
using unique_resbuf = UniqueHandle<resbuf*, ReleaseResbufChain>;
