#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "AcadErrorStatus.h"
#include "UniqueResbuf.h"
#include "XdataBlock.h"
#include "resbuf.h"

class AcDbRegAppTable;

// The xdata one object keeps: the nodes of each application, from its 1001
// node, in the order the applications were first attached. A caller's nodes
// are kept a block each, as they are replaced and read often; a drawing
// file's are kept packed, a block per application. The rules are those
// described with AcDbObject.
class ObjectXdata {
  public:
    // Sets copy to a copy of the named application's chain, or to null when
    // there is none (eOk) or it cannot be copied (eOutOfMemory).
    Acad::ErrorStatus copyOf(const wchar_t* regappName, resbuf*& copy) const;
    // Sets copy to a -3 node and a copy of every chain, or to null when there
    // is none (eOk) or they cannot be copied (eOutOfMemory).
    Acad::ErrorStatus copyOfAll(resbuf*& copy) const;
    // Replaces the groups that chain names, by the host's rules; nothing
    // changes on a refusal.
    Acad::ErrorStatus replace(const resbuf* chain, const AcDbRegAppTable* table);
    // Keeps one application's nodes as a drawing file holds them, packed, of
    // counted bytes, after those held, none of which is of its application:
    // by no rule, as the reader takes only xdata codes, and names stay as
    // written, strings and size as long as they are. Out of memory
    // (std::bad_alloc thrown) it leaves the xdata as it was.
    void keepAsFound(XdataBlock packed, long counted);
    // Room for count more applications' nodes kept as found, so that keeping
    // them takes one allocation. Throws std::bad_alloc when out of memory.
    void reserveFound(size_t count) { groups_.reserve(groups_.size() + count); }

    // The nodes of one application's xdata in order, from its 1001 node.
    class Nodes {
      public:
        // The next node, or null after the last; valid until the next call,
        // its string or bytes the object's.
        const resbuf* next() {
            if (chain_ == nullptr) return packed_.next(view_) ? &view_ : nullptr;
            const resbuf* node = chain_;
            chain_ = chain_->rbnext;
            return node;
        }
        // The same, but a string of a drawing file kept a byte a character is
        // left as its bytes, narrow, and the node's string is null (see
        // XdataBlock::Nodes::nextKept); narrow's data is null for any other.
        const resbuf* nextKept(std::string_view& narrow) {
            if (chain_ != nullptr) {
                narrow = std::string_view();
                return next();
            }
            return packed_.nextKept(view_, narrow) ? &view_ : nullptr;
        }

      private:
        friend class ObjectXdata;
        Nodes(const resbuf* chain, XdataBlock::Nodes packed) : chain_(chain), packed_(packed) {}
        const resbuf* chain_;
        XdataBlock::Nodes packed_;
        resbuf view_{};
    };

    // The applications' nodes in their order.
    int numGroups() const { return static_cast<int>(groups_.size()); }
    Nodes group(int index) const { return nodesOf(groups_[static_cast<size_t>(index)]); }

    // Bytes one chain takes (acdbXdSize).
    static long chainSize(const resbuf* chain);

  private:
    // The host keeps its own nodes: each is one block, the node followed by
    // its string or bytes, freed whole.
    struct ReleaseStoredChain {
        void operator()(resbuf* chain) const noexcept;
    };
    using StoredChain = UniqueHandle<resbuf*, ReleaseStoredChain>;
    // One application's nodes as the host keeps them, and their size in
    // bytes: a caller's as a chain, a file's packed (chain is null then).
    struct Group {
        StoredChain chain;
        long bytes;
        resbuf* last = nullptr;  // where the next node of the chain is linked
        XdataBlock packed;
    };

    // Checks the caller's chain and makes one host copy per group, 1001 nodes
    // carrying the names as registered.
    static Acad::ErrorStatus storeGroups(const resbuf* chain, const AcDbRegAppTable* table,
                                         std::vector<Group>& groups);
    static Nodes nodesOf(const Group& group) {
        return Nodes(group.chain.get(), group.packed.nodes());
    }
    static const wchar_t* applicationOf(const Group& group);
    // Whether group holds only its 1001 node, which removes its application.
    static bool removes(const Group& group);
    static bool sameApplication(const Group& a, const Group& b);
    // Puts group in place of the one of its application, or removes that one
    // when group removes, or adds it at the end; groups_ has room for it.
    void commit(Group& group);
    // Bytes of the groups held once fresh is applied.
    long totalAfter(const std::vector<Group>& fresh) const;
    const Group* find(const wchar_t* regappName) const;

    std::vector<Group> groups_;
};
