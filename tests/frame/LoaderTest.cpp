#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "AcApDocManager.h"
#include "AcRxDictionary.h"
#include "AcRxDynamicLinker.h"
#include "ComTrace.h"
#include "HostModuleLoader.h"

namespace {

AcRxDynamicLinker* hostLinker() {
    // The cast is unchecked, so the registry must hold the genuine linker whenever this runs.
    return static_cast<AcRxDynamicLinker*>(acrxSysRegistry()->at(L"DynamicLinker"));
}

class LoaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        linker = hostLinker();
        ASSERT_NE(linker, nullptr);
        linker->clearCalls();
        ASSERT_TRUE(acDocManagerPtr()->reactors().empty());
    }
    void TearDown() override {
        if (host.isLoaded()) host.unload();
        acrxSysRegistry()->atPut(L"DynamicLinker", linker);
    }

    // Loads the module with another object, or none, registered as the linker.
    void loadWithLinkerReplacedBy(AcRxObject* service) {
        // The replacement has to be in place before the load, since the module looks up the linker
        // while it handles its init message.
        acrxSysRegistry()->atPut(L"DynamicLinker", service);
        ASSERT_TRUE(host.load(CADUTIL_MODULE_PATH)) << host.error();
        acrxSysRegistry()->atPut(L"DynamicLinker", linker);
    }

    AcRxDynamicLinker* linker = nullptr;
    HostModuleLoader host;
};

TEST_F(LoaderTest, InitMessageUnlocksThenRegistersMdiAwareWithThePacket) {
    ASSERT_TRUE(host.load(CADUTIL_MODULE_PATH)) << host.error();
    const std::vector<AcRxDynamicLinker::Call>& calls = linker->calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].operation, L"unlockApplication");
    EXPECT_EQ(calls[0].appId, host.appPacket());
    EXPECT_EQ(calls[1].operation, L"registerAppMDIAware");
    EXPECT_EQ(calls[1].appId, host.appPacket());
}

TEST_F(LoaderTest, OtherMessagesReturnOkAndCallNothing) {
    ASSERT_TRUE(host.load(CADUTIL_MODULE_PATH)) << host.error();
    // Loading has already recorded the unlock and register calls, which would hide whether the
    // messages below add any.
    linker->clearCalls();
    for (AcRx::AppMsgCode message :
         {AcRx::kNullMsg, AcRx::kUnloadAppMsg, AcRx::kLoadDwgMsg, AcRx::kQuitMsg}) {
        EXPECT_EQ(host.send(message), AcRx::kRetOK) << message;
    }
    EXPECT_TRUE(linker->calls().empty());
    // The unload message alone does not remove the reactor; that happens when the module is really
    // unmapped.
    EXPECT_EQ(acDocManagerPtr()->reactors().size(), 1u);
}

TEST_F(LoaderTest, MissingLinkerIsNotCalledAndInitStillSucceeds) {
    loadWithLinkerReplacedBy(nullptr);
    EXPECT_TRUE(linker->calls().empty());
}

TEST_F(LoaderTest, ObjectOfAnotherClassUnderTheLinkerNameIsNotCalled) {
    // A valid object of the wrong class, so the module has to check the type and not just for
    // null.
    AcRxDictionary impostor;
    loadWithLinkerReplacedBy(&impostor);
    EXPECT_TRUE(linker->calls().empty());
}

TEST_F(LoaderTest, DataManagerWatchesDocumentsWhileTheModuleIsMapped) {
    ASSERT_TRUE(host.load(CADUTIL_MODULE_PATH)) << host.error();
    ASSERT_EQ(acDocManagerPtr()->reactors().size(), 1u);
    AcApDocument* document = acDocManagerPtr()->openDocument(L"a.dwg");
    acDocManagerPtr()->closeDocument(document);  // no record: nothing to erase
    EXPECT_EQ(acDocManagerPtr()->documentCount(), 0);

    ASSERT_TRUE(host.unload());
    EXPECT_TRUE(acDocManagerPtr()->reactors().empty());
}

// The module's own optional argument, seen as its clean-up clears it: it held
// "parameter not found" from the mapping on, with no code of the module's
// having set it.
TEST_F(LoaderTest, UnloadClearsTheOptionalArgumentThatHeldParamNotFound) {
#ifdef _WIN32
    GTEST_SKIP() << "the system's VariantClear keeps no log";
#else
    ComTrace::startRecording();
    ASSERT_TRUE(host.load(CADUTIL_MODULE_PATH)) << host.error();
    EXPECT_TRUE(ComTrace::clearedTypes().empty());
    ASSERT_TRUE(host.unload());
    ComTrace::stopRecording();
    EXPECT_EQ(ComTrace::clearedTypes(), std::vector<VARTYPE>{VT_ERROR});
    EXPECT_EQ(ComTrace::clearedErrors(), std::vector<SCODE>{DISP_E_PARAMNOTFOUND});
#endif
}

TEST_F(LoaderTest, ModuleCanBeLoadedAgainAfterUnload) {
    for (int round = 0; round < 2; ++round) {
        // Resets the count for each round; without it the second round would see four calls
        // instead of two.
        linker->clearCalls();
        ASSERT_TRUE(host.load(CADUTIL_MODULE_PATH)) << host.error();
        EXPECT_EQ(linker->calls().size(), 2u);
        EXPECT_EQ(acDocManagerPtr()->reactors().size(), 1u);
        ASSERT_TRUE(host.unload());
        EXPECT_TRUE(acDocManagerPtr()->reactors().empty());
    }
}

TEST_F(LoaderTest, LibraryThatCannotBeMappedIsRefused) {
    EXPECT_FALSE(host.load(L"/nonexistent/module.so"));
    EXPECT_FALSE(host.isLoaded());
    EXPECT_FALSE(host.error().empty());
    // With no module mapped, even the init message is answered with an error.
    EXPECT_EQ(host.send(AcRx::kInitAppMsg), AcRx::kRetError);
}

}  // namespace
