/*
 * Checks the controls of StandInServer: faults armed under its name, call counts, refused queries
 * and a server that has gone away. enter is the common gate, which counts a member's call and
 * returns the armed error or S_OK.
 */
#include <gtest/gtest.h>

#include "FaultSites.h"
#include "TestDispatch.h"
#include "com_ptr.h"

namespace {

TEST(StandInServerTest, MembersAreFaultSitesUnderTheServersName) {
    StandInServer server{"word"};
    FaultSites::failAt("word.Rows.Add", 2, FaultSites::Mode::once, E_FAIL);
    EXPECT_EQ(server.enter("Rows.Add"), S_OK);
    EXPECT_EQ(server.enter("Rows.Count"), S_OK);
    // This is the second Rows.Add; the Rows.Count before it does not advance the countdown.
    EXPECT_EQ(server.enter("Rows.Add"), E_FAIL);
    EXPECT_EQ(server.enter("Rows.Add"), S_OK);
    ASSERT_EQ(FaultSites::fired().size(), 1u);
    EXPECT_EQ(FaultSites::fired()[0].site, "word.Rows.Add");

    // The server's name alone covers its members together: A is call 1, B is call 2 and fails, and
    // so does C.
    FaultSites::failAt("word", 2, FaultSites::Mode::fromThenOn, S_FALSE);
    EXPECT_EQ(server.enter("A"), S_OK);
    EXPECT_EQ(server.enter("B"), S_FALSE);
    EXPECT_EQ(server.enter("C"), S_FALSE);
    FaultSites::reset();
    // Resetting the faults leaves the server's own counts alone; only resetControls clears them.
    EXPECT_EQ(server.calls("Rows.Add"), 3);
    server.resetControls();
    EXPECT_EQ(server.calls("Rows.Add"), 0);
}

TEST(StandInServerTest, RefusesQueryInterfaceAndGoesAway) {
    StandInServer server{"test"};
    com_ptr<IDispatch> object;
    object.attach(TestDispatch::make(server, nullptr));
    com_ptr<IUnknown> unknown;
    const HRESULT accessDenied = static_cast<HRESULT>(0x80070005);
    server.refuseQueryInterface(accessDenied);
    EXPECT_EQ(object.query(IID_IUnknown, unknown), accessDenied);
    // S_OK lifts the refusal, so the next failure can only come from goAway.
    server.refuseQueryInterface(S_OK);
    server.goAway();
    EXPECT_EQ(object.query(IID_IUnknown, unknown), RPC_E_DISCONNECTED);
    EXPECT_EQ(server.enter("Any"), RPC_E_DISCONNECTED);
    EXPECT_FALSE(unknown);
    // Releasing still works after the server has gone, so the counts can return to zero.
    object.reset();
    EXPECT_EQ(server.references(), 0);
    EXPECT_EQ(server.objects(), 0);
}

}  // namespace
