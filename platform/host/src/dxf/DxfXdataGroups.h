#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "AcadErrorStatus.h"
#include "XdataBlock.h"

class ObjectXdata;

// The xdata of one record of a drawing file, application by application, as
// a caller's chain of it would leave an object's: a later group of an
// application replaces the earlier one in its place, and one holding only
// its name removes it. Applications are found by name ignoring case, one by
// one among a few, through an index of their names past that, so that a
// record of many applications costs no more per group than one of a few.
class DxfXdataGroups {
  public:
    bool empty() const { return groups_.empty(); }
    // Takes the next group packed (not null), of counted bytes; values says
    // whether it holds more than its application's name.
    void add(XdataBlock block, long counted, bool values);
    // Gives the groups kept to xdata, which holds none yet, in order, and
    // forgets them. Out of memory (std::bad_alloc) xdata keeps those given
    // before.
    void moveTo(ObjectXdata& xdata);

  private:
    struct Group {
        XdataBlock block;  // null where a later group removed the application
        long counted;
    };
    static constexpr size_t kFew = 16;
    size_t find(const wchar_t* application);
    static std::wstring folded(const wchar_t* application);

    std::vector<Group> groups_;
    // Past kFew groups: the index of the group of each application, by its
    // name with ASCII letters in lower case, as names compare.
    std::unordered_map<std::wstring, size_t> index_;
    bool indexed_ = false;
};
