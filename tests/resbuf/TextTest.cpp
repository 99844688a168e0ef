/*
 * Checks the text that ArxRbOper gives for result-buffer nodes: the code and value strings of
 * dxfToStr, the digits of bytesToHexStr and the lines of printResbufChain. The rendering cases sit
 * in a table that one test walks, while the print tests share a fixture that collects command-line
 * output in a string. Nodes come from test_chains as raw pointers, so a test that makes one ends
 * by releasing it with acutRelRb.
 */
#include <gtest/gtest.h>

#include <string>

#include "ArxRbOper.h"
#include "HostCommandLine.h"
#include "TestChains.h"

namespace tn = test_chains;

namespace {

// The maker is a bare function pointer, so a lambda in the table converts to it only while it
// captures nothing.
struct RenderCase {
    resbuf* (*make)();
    const wchar_t* code;
    const wchar_t* value;
};

// The node makers are plain functions so that each case owns a fresh node.
const RenderCase kRenderCases[] = {
    {[] {
         // The zero byte comes first to show that the count, not a terminator, ends the data:
         // three bytes give six digits.
         return tn::chunk({0x00, 0xAB, 0x7F});
     },
     L"1004", L"Binary Chunk: \"00AB7F\""},
    {[] { return tn::chunk({}); }, L"1004", L"Binary Chunk: \"\""},
    {[] { return tn::node(-6); }, L"-6", L"Extension Dictionary"},
    {[] { return tn::node(-5); }, L"-5", L"Persistent Reactors"},
    {[] { return tn::text(-4, L"<or"); }, L"-4", L"Conditional Operator: \"<or\""},
    {[] { return tn::text(-4, nullptr); }, L"-4", L"(NULL)"},
    {[] { return tn::node(-3); }, L"-3", L"Start of Xdata"},
    {[] { return tn::name(-2, 0x12AB); }, L"-2", L"<Entity Name Reference:     12ab>"},
    {[] { return tn::name(-1, 0x12AB); }, L"-1", L"<Entity Name:     12ab>"},
    {[] { return tn::real(1040, 2.5); }, L"1040", L"2.5"},
    {[] { return tn::real(RTREAL, 3.14159265); }, L"5001", L"3.14159"},
    {[] { return tn::point(RTPOINT, 1.5, -2, 9); }, L"5002", L"(1.5, -2)"},
    {[] { return tn::integer(-32768); }, L"1070", L"-32768"},
    {[] { return tn::text(1000, L"100%d"); }, L"1000", L"\"100%d\""},
    {[] { return tn::text(1000, nullptr); }, L"1000", L"(NULL)"},
    {[] { return tn::name(RTENAME, 0x1F); }, L"5006", L"<Entity Name:       1f>"},
    {[] { return tn::name(320, 0x1F); }, L"320", L"<Entity Name:       1f>"},
    {[] { return tn::name(330, 0x1F); }, L"330", L"<Soft Pointer:       1f>"},
    {[] { return tn::name(349, 0x1F); }, L"349", L"<Hard Pointer:       1f>"},
    {[] { return tn::name(350, 0x1F); }, L"350", L"<Soft Ownership:       1f>"},
    {[] { return tn::name(369, 0x1F); }, L"369", L"<Hard Ownership:       1f>"},
    {[] { return tn::name(398, 0x1F); }, L"398", L"<Hard Pointer:       1f>"},
    {[] { return tn::name(399, 0x1F); }, L"399", L"<Entity Name:       1f>"},
    {[] { return tn::name(340, -1); }, L"340", L"<Hard Pointer: ffffffff>"},
    {[] { return tn::name(RTPICKS, 7); }, L"5007", L"<Selection Set:        7>"},
    {[] { return tn::point(1011, 1, 2, 3.25); }, L"1011", L"(1, 2, 3.25)"},
    {[] { return tn::longInteger(-2147483647 - 1); }, L"1071", L"-2147483648"},
    {[] { return tn::node(RTLB); }, L"5016", L"List Begin"},
    {[] { return tn::node(RTLE); }, L"5017", L"List End"},
    {[] { return tn::node(RTNIL); }, L"5019", L"NIL"},
    {[] { return tn::node(RTT); }, L"5021", L"T"},
    {[] { return tn::node(20); }, L"20", L"*Unknown*"},
    {[] { return tn::node(1020); }, L"1020", L"*Unknown*"},
    {[] { return tn::node(RTNONE); }, L"5000", L"*Unknown*"},
    {[] { return tn::node(5004); }, L"5004", L"*Unknown*"},
    {[] { return tn::node(-7); }, L"-7", L"*Unknown*"},
};

// The table pins the edges of code ranges: 349 is still a hard pointer while 350 is soft
// ownership, and 398 is a hard pointer while 399 is a plain entity name. Names appear in
// hexadecimal, padded to eight places, so 0x12AB gets four blanks after the separating one and -1
// fills the field as ffffffff. RTPOINT shows two coordinates, 1011 all three.
TEST(TextTest, EachKindRendersAsItsCodeAndValue) {
    for (const RenderCase& c : kRenderCases) {
        resbuf* node = c.make();
        // Both strings start with old text, so an output that dxfToStr leaves untouched or merely
        // appends to fails the comparison.
        CString code(L"stale");
        CString value(L"stale");
        ArxRbOper::dxfToStr(node, code, value);
        // EXPECT, unlike ASSERT, goes on after a mismatch, so the node is still released and the
        // remaining cases still run.
        EXPECT_STREQ(code, c.code);
        EXPECT_STREQ(value, c.value) << "code " << c.code;
        acutRelRb(node);
    }
}

// How many digits the exponent takes is the C library's choice.
TEST(TextTest, LargeRealsTakeTheExponentForm) {
    resbuf* node = tn::real(RTREAL, 1e20);
    CString code;
    CString value;
    ArxRbOper::dxfToStr(node, code, value);
    const std::wstring text = value.GetString();
    EXPECT_TRUE(text == L"1e+20" || text == L"1e+020") << text;
    acutRelRb(node);
}

TEST(TextTest, HexDigitsOfBytes) {
    // Where char is signed, 0xAB and 0xFF are stored as negative values; expecting AB and FF shows
    // that no sign extension reaches the digits.
    char bytes[] = {0x00, static_cast<char>(0xAB), 0x7F, static_cast<char>(0xFF)};
    // One string serves all the calls, so each result must replace the previous one. A zero count,
    // a negative count and a null pointer with a positive count must each leave it empty.
    CString hex(L"stale");
    EXPECT_STREQ(ArxRbOper::bytesToHexStr(bytes, 3, hex), L"00AB7F");
    EXPECT_STREQ(ArxRbOper::bytesToHexStr(bytes, 4, hex), L"00AB7FFF");
    EXPECT_STREQ(ArxRbOper::bytesToHexStr(bytes, 0, hex), L"");
    EXPECT_STREQ(ArxRbOper::bytesToHexStr(bytes, -2, hex), L"");
    EXPECT_STREQ(ArxRbOper::bytesToHexStr(nullptr, 5, hex), L"");
}

// The length alone must not decide whether bytes are read: with clen 12 and no buffer, the
// expected text is the same as for a chunk of length 0.
TEST(TextTest, ChunkClaimingBytesItDoesNotHaveRendersEmpty) {
    resbuf* node = tn::node(1004);
    node->resval.rbinary.clen = 12;  // buf stays null
    CString code;
    CString value;
    ArxRbOper::dxfToStr(node, code, value);
    EXPECT_STREQ(value, L"Binary Chunk: \"\"");
    acutRelRb(node);
}

class PrintTest : public ::testing::Test {
  protected:
    void SetUp() override {
        HostCommandLine::setSink([this](const std::wstring& text) { printed += text; });
    }
    // The sink captured this, so it has to be reset before the fixture is destroyed; a later print
    // would otherwise append to a string that is gone.
    void TearDown() override { HostCommandLine::resetSink(); }
    std::wstring printed;
};

TEST_F(PrintTest, OneLinePerNodeEachBeginningWithALineBreak) {
    resbuf* chain = tn::link({tn::integer(5), tn::real(1040, 2.5)});
    ArxRbOper::printResbufChain(chain);
    EXPECT_EQ(printed, L"\n(1070 . 5)\n(1040 . 2.5)");
    // One call frees both nodes, as acutRelRb releases the whole chain from the node it is given.
    acutRelRb(chain);
}

// The percent sequences would be altered, or would read arguments that do not exist, if the text
// were used as a format string. The unknown node stands in the middle so that the -3 line proves
// the walk went on past it.
TEST_F(PrintTest, TextIsPrintedVerbatimAndUnknownNodesDoNotStopThePrint) {
    resbuf* chain = tn::link({tn::text(1000, L"50%d %s %n"), tn::node(20), tn::node(-3)});
    ArxRbOper::printResbufChain(chain);
    EXPECT_EQ(printed, L"\n(1000 . \"50%d %s %n\")\n(20 . *Unknown*)\n(-3 . Start of Xdata)");
    acutRelRb(chain);
}

TEST_F(PrintTest, NullChainPrintsNothing) {
    ArxRbOper::printResbufChain(nullptr);
    EXPECT_TRUE(printed.empty());
}

}  // namespace
