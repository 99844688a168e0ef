/*
 * Checks how COM is started and stopped on a thread, how classes are found and created through
 * ClassRegistry, and how the running-object table keeps objects alive. The fixture installs one
 * test class before each test and removes it afterwards. It then expects no references and COM
 * stopped, so each test must pair its CoInitialize calls with CoUninitialize and let go of its
 * objects.
 */
#include <gtest/gtest.h>

#include "ClassRegistry.h"
#include "ComRuntime.h"
#include "TestDispatch.h"
#include "com_ptr.h"

namespace {

constexpr CLSID testClass = {0x1F2E3D4C, 0x1, 0x2, {1, 2, 3, 4, 5, 6, 7, 8}};

StandInServer& testServer() {
    static StandInServer server{"test"};
    return server;
}

HRESULT makeTestObject(REFIID iid, void** object) {
    com_ptr<IDispatch> made;
    // attach takes over the reference from make without adding one. QueryInterface adds the
    // caller's, and made drops its own on return, so the caller ends up with the only one.
    made.attach(TestDispatch::make(testServer(), nullptr));
    return made->QueryInterface(iid, object);
}

// Whether COM is started on the calling thread, as the running-object table
// tells.
bool comStarted() {
    com_ptr<IUnknown> active;
    // With COM started, a missing object gives another error, such as MK_E_UNAVAILABLE, and that
    // counts as started too.
    return GetActiveObject(testClass, nullptr, active.put()) != CO_E_NOTINITIALIZED;
}

class ComRuntimeTest : public ::testing::Test {
  protected:
    void SetUp() override { ClassRegistry::install(L"Test.Object", testClass, makeTestObject); }
    void TearDown() override {
        // One test has already removed the class itself, so this must also do for a class that is
        // no longer installed.
        ClassRegistry::uninstall(testClass);
        EXPECT_EQ(testServer().references(), 0);
        EXPECT_FALSE(comStarted());
    }
};

TEST_F(ComRuntimeTest, InitialisationIsCountedPerThread) {
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    // S_FALSE is still a success and raises the count to 2, so it needs its own CoUninitialize.
    // The first of these leaves COM running and the second stops it.
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    CoUninitialize();
    EXPECT_TRUE(comStarted());
    CoUninitialize();
    EXPECT_FALSE(comStarted());
    CoUninitialize();  // one too many does nothing
    // S_OK shows a fresh start from zero: the surplus call above did not push the count below it.
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    CoUninitialize();
}

TEST_F(ComRuntimeTest, ClassesAreFoundByProgramIdentifierIgnoringCase) {
    CLSID found{};
    EXPECT_EQ(CLSIDFromProgID(L"test.OBJECT", &found), S_OK);
    EXPECT_EQ(found, testClass);
    EXPECT_EQ(CLSIDFromProgID(L"Test.Other", &found), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromProgID(nullptr, &found), E_INVALIDARG);
}

TEST_F(ComRuntimeTest, CreationNeedsInitialisationAndAnInstalledClass) {
    com_ptr<IUnknown> object;
    EXPECT_EQ(CoCreateInstance(testClass, nullptr, CLSCTX_ALL, IID_IUnknown, object.put_void()),
              CO_E_NOTINITIALIZED);
    CoInitialize(nullptr);
    EXPECT_EQ(CoCreateInstance(testClass, nullptr, CLSCTX_ALL, IID_IUnknown, object.put_void()),
              S_OK);
    EXPECT_EQ(testServer().references(), 1);
    EXPECT_EQ(OleRun(object.get()), S_OK);
#ifndef _WIN32  // the system's reads through a null object
    EXPECT_EQ(OleRun(nullptr), E_INVALIDARG);
#endif
    // Removing the class stops new creations only; the object made before is still held.
    ClassRegistry::uninstall(testClass);
    com_ptr<IUnknown> other;
    EXPECT_EQ(CoCreateInstance(testClass, nullptr, CLSCTX_ALL, IID_IUnknown, other.put_void()),
              REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(other);
    CoUninitialize();
}

TEST_F(ComRuntimeTest, RunningObjectTableHoldsAReferenceUntilRevoked) {
    CoInitialize(nullptr);
    com_ptr<IUnknown> active;
    EXPECT_EQ(GetActiveObject(testClass, nullptr, active.put()), MK_E_UNAVAILABLE);
    com_ptr<IDispatch> object;
    object.attach(TestDispatch::make(testServer(), nullptr));
    DWORD registration = 0;
    ASSERT_EQ(RegisterActiveObject(object.get(), testClass, ACTIVEOBJECT_STRONG, &registration),
              S_OK);
    // The strong registration must now keep the object alive by itself.
    object.reset();
    // The table holds the object (how many references it takes is its own).
    const long registered = testServer().references();
    EXPECT_GE(registered, 1);
    EXPECT_EQ(GetActiveObject(testClass, nullptr, active.put()), S_OK);
    EXPECT_EQ(testServer().references(), registered + 1);
    // The test's own reference has to go first, or the object would outlive the revocation and the
    // count of objects would not reach zero.
    active.reset();
    EXPECT_EQ(RevokeActiveObject(registration, nullptr), S_OK);
    // A registration is good for one revocation; afterwards its number is refused.
    EXPECT_EQ(RevokeActiveObject(registration, nullptr), E_INVALIDARG);
    EXPECT_EQ(testServer().objects(), 0);
    CoUninitialize();
}

}  // namespace
