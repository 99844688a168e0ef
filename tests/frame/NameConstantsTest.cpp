#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "HostModuleLoader.h"

namespace {

// One row of the table of expected constants: "Owner::member text", the text
// being the rest of the line (ASCII, possibly empty).
struct NameConstant {
    std::string owner;
    std::string member;
    std::wstring text;
};

std::vector<NameConstant> expectedConstants() {
    std::vector<NameConstant> rows;
    std::ifstream table(CADUTIL_NAME_CONSTANTS);
    std::string line;
    while (std::getline(table, line)) {
        size_t scope = line.find("::");
        size_t space = line.find(' ');
        if (scope == std::string::npos || space == std::string::npos || space < scope) continue;
        std::string text = line.substr(space + 1);
        rows.push_back({line.substr(0, scope), line.substr(scope + 2, space - scope - 2),
                        std::wstring(text.begin(), text.end())});
    }
    return rows;
}

// The name a static data member is exported under, as GCC and clang decorate
// it (on ELF and in mingw's DLLs alike).
std::string decorated(const NameConstant& constant) {
    return "_ZN" + std::to_string(constant.owner.size()) + constant.owner +
           std::to_string(constant.member.size()) + constant.member + "E";
}

// Every row read from the loaded module's own exports; that the module
// exports no constant missing from the table is checked with its exports.
TEST(NameConstantsTest, EachExportedConstantHoldsItsHostName) {
    std::vector<NameConstant> constants = expectedConstants();
    ASSERT_FALSE(constants.empty()) << "no table at " << CADUTIL_NAME_CONSTANTS;
    HostModuleLoader host;
    ASSERT_TRUE(host.load(CADUTIL_MODULE_PATH)) << host.error();
    for (const NameConstant& constant : constants) {
        std::string name = constant.owner + "::" + constant.member;
        void* address = host.symbol(decorated(constant).c_str());
        ASSERT_NE(address, nullptr) << name << " is not exported";
        const wchar_t* text = *static_cast<const wchar_t* const*>(address);
        ASSERT_NE(text, nullptr) << name;
        EXPECT_EQ(std::wstring(text), constant.text) << name;
    }
}

}  // namespace
