/*
 * Checks that acdbXdataRuleBreaks lists what is wrong with an xdata chain, and that setXData
 * judges the same chain as expected. Each table row builds a chain and states its breaks by
 * position; breaksOf runs the checker and turns the node pointers it reports into such positions.
 * The chain then goes to setXData on a new entity, so a difference between the two shows up in one
 * row. Only APP and OTHER are registered by the fixture, which the rows on unknown names depend
 * on.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcDbRegAppTable.h"
#include "AcDbRegAppTableRecord.h"
#include "Repeat.h"
#include "TestChains.h"
#include "XdataRuleBreak.h"

namespace {

using namespace test_chains;
using Rule = XdataRuleBreak::Rule;

// What one break says, with the node given by its place in the chain (-1 for
// none), so that a table can state it.
struct Expected {
    Rule rule;
    int node;
    const wchar_t* application;
    long amount;

    // Compares application names by their text, since the pointers may differ. A null name becomes
    // "-", because a wstring cannot be built from null.
    bool operator==(const Expected& other) const {
        return rule == other.rule && node == other.node && amount == other.amount &&
               std::wstring(application ? application : L"-") ==
                   std::wstring(other.application ? other.application : L"-");
    }
};

// Lets a failed comparison print readable values. The name is narrowed one character at a time,
// which suits the ASCII names used here.
std::ostream& operator<<(std::ostream& out, const Expected& e) {
    std::wstring app = e.application ? e.application : L"-";
    return out << "{rule " << static_cast<int>(e.rule) << ", node " << e.node << ", app "
               << std::string(app.begin(), app.end()) << ", amount " << e.amount << "}";
}

struct Case {
    const char* what;
    Chain (*make)();
    std::vector<Expected> breaks;
    // What setXData says to the same chain (the braces are not its rule).
    Acad::ErrorStatus setStatus;
};

class XdataRuleBreakTest : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        AcDbRegAppTable* table = nullptr;
        ASSERT_EQ(db.getSymbolTable(table, AcDb::kForWrite), Acad::eOk);
        for (const wchar_t* name : {L"APP", L"OTHER"}) {
            auto* record = new AcDbRegAppTableRecord;
            ASSERT_EQ(record->setName(name), Acad::eOk);
            ASSERT_EQ(table->add(record), Acad::eOk);
            record->close();
        }
        table->close();
    }

    // Walks the chain once for each break to find its node. The position stays -1 when the break
    // has no node, as with kTooLarge, which concerns the chain as a whole.
    std::vector<Expected> breaksOf(const resbuf* chain) {
        std::vector<XdataRuleBreak> found;
        EXPECT_EQ(acdbXdataRuleBreaks(chain, db.regAppTable(), found), Acad::eOk);
        std::vector<Expected> out;
        for (const XdataRuleBreak& b : found) {
            int at = -1;
            int index = 0;
            for (const resbuf* node = chain; node != nullptr; node = node->rbnext, ++index) {
                if (node == b.node) at = index;
            }
            out.push_back(Expected{b.rule, at, b.application, b.amount});
        }
        return out;
    }

    AcDbDatabase db;
};

TEST_P(XdataRuleBreakTest, ReportsWhatSetXDataRefuses) {
    Chain checked = GetParam().make();
    EXPECT_EQ(breaksOf(checked.get()), GetParam().breaks);

    AcDbEntity* entity = new AcDbEntity;
    AcDbObjectId id;
    ASSERT_EQ(db.addAcDbObject(id, entity), Acad::eOk);
    const resbuf* groups = checked.get();
    // The checker accepts a leading -3 marker but setXData refuses it, so the marker is skipped.
    // The chain must have at least one node, since the first is read without a check.
    if (groups->restype == -3) groups = groups->rbnext;
    EXPECT_EQ(entity->setXData(groups), GetParam().setStatus);
    entity->close();
}

Chain tooLongString() {
    std::wstring string = repeat(L"\U0001F600", 127) + L"AB";  // 256 UTF-16 units
    std::wstring layer(300, L'L');                             // not held to the limit
    return chain({text(1001, L"APP"), text(1003, layer.c_str()), text(1000, string.c_str())});
}

// APP's group of chunks: 10 + 125 * (3 + 127) + 3 + tail bytes, which is
// 16384 for a tail of 121.
Chain chunksOf(int16_t tail) {
    Chain group = chain({text(1001, L"APP")});
    resbuf* last = group.get();
    // Each step links a full chunk and moves on to it; group keeps the head and owns them all.
    for (int i = 0; i < 125; ++i) last = last->rbnext = chunk(127);
    last->rbnext = chunk(tail);
    return group;
}

INSTANTIATE_TEST_SUITE_P(
    Chains, XdataRuleBreakTest,
    ::testing::Values(
        Case{"good",
             [] {
                 // The lower-case "app" is no break, and "{ " with a trailing space does not count
                 // as an opening brace, or OTHER's group would be unbalanced.
                 return chain({node(-3), text(1001, L"app"), text(1000, L"A"), open(), integer(1),
                               open(), close(), close(), text(1001, L"OTHER"), text(1002, L"{ "),
                               real(1040, 1)});
             },
             {},
             Acad::eOk},
        Case{"unregistered",
             [] {
                 return chain({text(1001, L"APP"), integer(1), text(1001, L"NOPE"), integer(2)});
             },
             {{Rule::kUnregisteredApplication, 2, L"NOPE", 0}},
             Acad::eRegappIdNotFound},
        Case{"string too long",
             tooLongString,
             {{Rule::kStringTooLong, 2, L"APP", 256}},
             Acad::eStringTooLong},
        Case{"codes",
             [] {
                 // The checker goes on after the first break and reports nodes 1 and 3, while
                 // setXData answers with a single status.
                 return chain({text(1001, L"APP"), node(1006), integer(1), node(1072)});
             },
             {{Rule::kNotXdataCode, 1, L"APP", 0}, {Rule::kNotXdataCode, 3, L"APP", 0}},
             Acad::eInvalidResBuf},
        Case{"chunk",
             [] {
                 return chain({text(1001, L"APP"), chunk(-1)});
             },
             {{Rule::kBadChunk, 1, L"APP", 0}},
             Acad::eInvalidResBuf},
        // Each group pairs its own braces.
        Case{"braces",
             [] {
                 // The close at 1 has nothing to match. The close at 4 pairs with the open at 3,
                 // which leaves the open at 2 unmatched, and the close at 6 cannot pair with it
                 // across the group border. setXData does not check braces and takes the chain.
                 return chain({text(1001, L"APP"), close(), open(), open(), close(),
                               text(1001, L"OTHER"), close()});
             },
             {{Rule::kUnbalancedBrace, 1, L"APP", 0},
              {Rule::kUnbalancedBrace, 2, L"APP", 0},
              {Rule::kUnbalancedBrace, 6, L"OTHER", 0}},
             Acad::eOk},
        Case{"largest", [] { return chunksOf(121); }, {}, Acad::eOk},
        Case{"too large",
             [] { return chunksOf(122); },
             {{Rule::kTooLarge, -1, nullptr, AcDbObject::kMaxXdataBytes + 1}},
             Acad::eXdataSizeExceeded}),
    [](const ::testing::TestParamInfo<Case>& info) {
        // Test names allow no spaces, so "string too long" becomes "string_too_long".
        std::string name = info.param.what;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

}  // namespace
