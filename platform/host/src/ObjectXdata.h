#pragma once

#include <cstddef>
#include <vector>

#include "AcadErrorStatus.h"
#include "UniqueResbuf.h"
#include "resbuf.h"

class AcDbRegAppTable;

// The xdata one object keeps: one host-owned chain per application, each
// beginning with its 1001 node, in the order the applications were first
// attached. The rules are those described with AcDbObject.
class ObjectXdata {
  public:
    // Sets copy to a copy of the named application's chain, or to null when
    // there is none (eOk) or it cannot be copied (eOutOfMemory).
    Acad::ErrorStatus copyOf(const wchar_t* regappName, resbuf*& copy) const;
    // Sets copy to a -3 node and a copy of every chain, or to null when there
    // is none (eOk) or they cannot be copied (eOutOfMemory).
    Acad::ErrorStatus copyOfAll(resbuf*& copy) const;
    // Which rules a chain must meet: the host's for a caller's chain, or only
    // that its codes are xdata codes, for xdata as a drawing file holds it
    // (names kept as written, any string length and size).
    enum class Rules { kHost, kAsFound };

    // Replaces the groups that chain names; nothing changes on a refusal.
    Acad::ErrorStatus replace(const resbuf* chain, const AcDbRegAppTable* table,
                              Rules rules = Rules::kHost);

    // The applications' chains in their order, each from its 1001 node; the
    // chains stay the object's.
    int numGroups() const { return static_cast<int>(groups_.size()); }
    const resbuf* group(int index) const { return groups_[static_cast<size_t>(index)].chain.get(); }

    // Bytes one chain takes (acdbXdSize).
    static long chainSize(const resbuf* chain);

  private:
    // The host keeps its own nodes: each is one block, the node followed by
    // its string or bytes, freed whole.
    struct ReleaseStoredChain {
        void operator()(resbuf* chain) const noexcept;
    };
    using StoredChain = UniqueHandle<resbuf*, ReleaseStoredChain>;
    // One application's chain as the host keeps it, and its size in bytes.
    struct Group {
        StoredChain chain;
        long bytes;
        resbuf* last = nullptr;  // where the next node of the group is linked
    };

    // Checks the caller's chain and makes one host copy per group, 1001 nodes
    // carrying the names as registered.
    static Acad::ErrorStatus storeGroups(const resbuf* chain, const AcDbRegAppTable* table,
                                         Rules rules, std::vector<Group>& groups);
    static bool sameApplication(const Group& a, const Group& b);
    // Bytes of the groups held once fresh is applied.
    long totalAfter(const std::vector<Group>& fresh) const;
    const resbuf* find(const wchar_t* regappName) const;

    std::vector<Group> groups_;
};
