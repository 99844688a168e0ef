/*
 * Runs COleDispatchDriver against TestDispatch objects, which record the calls they receive and
 * answer through a function the test supplies. The tests compare those records with what the
 * driver was asked to do, and then look at the results or exceptions that come back. Objects are
 * counted by one shared server, and the fixture expects its count to be zero after each test, so a
 * reference that a test takes out of a driver must be given back by hand. Faults armed in
 * FaultSites are global and are reset both within the tests and in the teardown.
 */
#include <gtest/gtest.h>

#include "CMemoryException.h"
#include "COleDispatchDriver.h"
#include "COleDispatchException.h"
#include "COleException.h"
#include "ClassRegistry.h"
#include "ComRuntime.h"
#include "FaultSites.h"
#include "TestDispatch.h"
#include "unique_variant.h"

namespace {

// Made on first use and shared by the whole file, because makeDriven is a free function and has no
// fixture member to reach.
StandInServer& server() {
    static StandInServer instance{"test"};
    return instance;
}

HRESULT answerWithNumber(const TestDispatch::Call&, VARIANT* result, EXCEPINFO*) {
    // A caller of Invoke that wants no result may pass null here.
    if (result != nullptr) {
        result->vt = VT_I4;
        result->lVal = 7;
    }
    return S_OK;
}

// Exactly one of the driver's exceptions, caught and deleted; its code or 0.
template <class Exception, class F>
bool raises(F&& f, Exception** caught = nullptr) {
    // The handler matches by pointer type, so an exception class derived from Exception counts as
    // well.
    try {
        f();
    } catch (Exception* error) {
        // When caught is given, ownership passes to the test, which must call Delete itself;
        // otherwise the exception is deleted here.
        if (caught != nullptr)
            *caught = error;
        else
            error->Delete();
        return true;
    } catch (CException* other) {
        // A different CException is deleted and reported as false, the same answer as when nothing
        // was thrown.
        other->Delete();
    }
    return false;
}

class DispatchDriverTest : public ::testing::Test {
  protected:
    void TearDown() override {
        // An assertion that ends a test early would skip its own reset, and the armed fault would
        // then reach the next test.
        FaultSites::reset();
        // The drivers are locals of the test body, so they have already been destroyed when this
        // count is read.
        EXPECT_EQ(server().references(), 0);
    }
};

TEST_F(DispatchDriverTest, PassesArgumentsLastFirstAndPutsByName) {
    TestDispatch* object = TestDispatch::make(server(), answerWithNumber);
    // The driver takes over the reference that make returned; object stays usable only as long as
    // the driver holds it.
    COleDispatchDriver driver(object);
    long number = 0;
    // The VTS_ macros are string literals that join into one list, with a type code for each
    // argument that follows it in the call.
    static const BYTE parameters[] = VTS_I4 VTS_BSTR VTS_VARIANT;
    VARIANT flag;
    flag.vt = VT_BOOL;
    flag.boolVal = VARIANT_TRUE;
    // The variable arguments must match the list exactly: a long for VT_I4, wide text for VT_BSTR
    // and a pointer for VT_VARIANT.
    driver.InvokeHelper(0x10, DISPATCH_METHOD, VT_I4, &number, parameters, 5L, L"text", &flag);
    EXPECT_EQ(number, 7);
    driver.SetProperty(0x22E, VT_I4, 1L);
    driver.GetProperty(0x76, VT_I4, &number);

    ASSERT_EQ(object->calls.size(), 3u);
    const auto& method = object->calls[0];
    // The record is expected in the order written, and the VARIANT argument appears with the type
    // it holds, VT_BOOL, not as VT_VARIANT.
    EXPECT_EQ(method.types, (std::vector<VARTYPE>{VT_I4, VT_BSTR, VT_BOOL}));
    EXPECT_EQ(method.numbers, std::vector<LONG>{5});
    EXPECT_EQ(method.texts, std::vector<std::wstring>{L"text"});
    EXPECT_TRUE(method.named.empty());
    const auto& put = object->calls[1];
    EXPECT_EQ(put.flags, DISPATCH_PROPERTYPUT);
    // Automation requires the new value of a property put to be named DISPID_PROPERTYPUT; the
    // method call above names nothing.
    EXPECT_EQ(put.named, std::vector<DISPID>{DISPID_PROPERTYPUT});
    EXPECT_EQ(object->calls[2].flags, DISPATCH_PROPERTYGET);
}

// A VARIANT argument reaches the object as the caller's own value: no copy of
// its string is made (none can be, here), and the caller's value is left as
// it was.
TEST_F(DispatchDriverTest, AVariantArgumentIsPassedAsItIs) {
    TestDispatch* object = TestDispatch::make(server(), answerWithNumber);
    COleDispatchDriver driver(object);
    unique_variant text;
    VARIANT* value = text.put();
    value->vt = VT_BSTR;
    value->bstrVal = SysAllocString(L"kept");
    // Kept so that the address can be compared afterwards: equal text at another address would
    // mean the string had been replaced.
    const BSTR string = value->bstrVal;
#ifndef _WIN32  // the system's automation strings are not a fault site
    // Armed after the caller's string exists and for the first allocation onwards, so both calls
    // below can succeed only if they allocate no automation string.
    FaultSites::failAt("alloc.com.string", 1, FaultSites::Mode::fromThenOn);
#endif
    static const BYTE parameters[] = VTS_VARIANT;
    long number = 0;
    driver.InvokeHelper(0x10, DISPATCH_METHOD, VT_I4, &number, parameters, &text.get());
    driver.SetProperty(0x11, VT_VARIANT, &text.get());
    FaultSites::reset();
    ASSERT_EQ(object->calls.size(), 2u);
    for (const auto& call : object->calls)
        EXPECT_EQ(call.texts, std::vector<std::wstring>{L"kept"});
    EXPECT_EQ(text.get().vt, VT_BSTR);
    EXPECT_EQ(text.get().bstrVal, string);
    EXPECT_EQ(std::wstring(string), L"kept");
}

TEST_F(DispatchDriverTest, FailuresAndServerExceptionsAreThrown) {
    COleDispatchDriver driver(TestDispatch::make(
        server(), [](const TestDispatch::Call& call, VARIANT*, EXCEPINFO* report) {
            // Member 1 fails with a plain code, while other members report an exception through
            // EXCEPINFO, which gives the two kinds of failure tested below.
            if (call.id == 1) return RPC_E_DISCONNECTED;
            // In EXCEPINFO either wCode or scode carries the error, so wCode is zero to make scode
            // count.
            report->wCode = 0;
            report->scode = static_cast<SCODE>(0x800A03EC);
            // Both strings pass to the caller of Invoke, which has to free them.
            report->bstrSource = SysAllocString(L"Microsoft Excel");
            report->bstrDescription = SysAllocString(L"bad address");
            return DISP_E_EXCEPTION;
        }));
    COleException* failed = nullptr;
    EXPECT_TRUE(raises<COleException>(
        [&] { driver.InvokeHelper(1, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE); }, &failed));
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->m_sc, RPC_E_DISCONNECTED);
    failed->Delete();

    COleDispatchException* reported = nullptr;
    EXPECT_TRUE(raises<COleDispatchException>(
        [&] { driver.InvokeHelper(2, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE); }, &reported));
    ASSERT_NE(reported, nullptr);
    EXPECT_EQ(reported->m_strDescription, L"bad address");
    EXPECT_EQ(reported->m_strSource, L"Microsoft Excel");
    EXPECT_EQ(reported->m_scError, static_cast<SCODE>(0x800A03EC));
    reported->Delete();
}

TEST_F(DispatchDriverTest, WrongResultTypesStringsThatCannotBeMadeAndEmptyDrivers) {
    COleDispatchDriver driver(TestDispatch::make(server(), answerWithNumber));
    IDispatch* object = nullptr;
    // The object answers with the number 7 as VT_I4, which cannot be turned into an object
    // pointer, so the driver throws although the call itself succeeded.
    EXPECT_TRUE(raises<COleException>([&] { driver.GetProperty(1, VT_DISPATCH, &object); }));
#ifndef _WIN32  // the system's automation strings are not a fault site
    // The first allocation to fail is the one for the argument L"x".
    FaultSites::failAt("alloc.com.string", 1);
    static const BYTE parameters[] = VTS_BSTR;
    EXPECT_TRUE(raises<CMemoryException>(
        [&] { driver.InvokeHelper(1, DISPATCH_METHOD, VT_EMPTY, nullptr, parameters, L"x"); }));
    FaultSites::reset();
#endif

    // A driver without an object must throw E_POINTER instead of calling through its null pointer.
    COleDispatchDriver empty;
    COleException* failed = nullptr;
    EXPECT_TRUE(raises<COleException>([&] { empty.GetProperty(1, VT_I4, nullptr); }, &failed));
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->m_sc, E_POINTER);
    failed->Delete();
}

TEST_F(DispatchDriverTest, AttachReleasesWhatWasHeldAndDetachHandsItOut) {
    COleDispatchDriver driver(TestDispatch::make(server(), nullptr));
    // The first object goes away here, which leaves one object and not two.
    driver.AttachDispatch(TestDispatch::make(server(), nullptr));
    EXPECT_EQ(server().objects(), 1);
    // Detaching moves the driver's reference to handed without changing the count, so it stays at
    // 1.
    IDispatch* handed = driver.DetachDispatch();
    EXPECT_EQ(driver.m_lpDispatch, nullptr);
    EXPECT_EQ(server().references(), 1);
    // With false the driver only borrows the pointer, so the test still owns the reference and
    // releases it at the end.
    driver.AttachDispatch(handed, false);
    driver.ReleaseDispatch();  // without automatic release the reference stays
    EXPECT_EQ(server().references(), 1);
    handed->Release();
}

constexpr CLSID driverClass = {0x5A5A5A5A, 0x3, 0x4, {8, 7, 6, 5, 4, 3, 2, 1}};

// QueryInterface adds the caller's reference and Release drops the one from make. One reference is
// left on success, and none if the interface is refused.
HRESULT makeDriven(REFIID iid, void** object) {
    TestDispatch* made = TestDispatch::make(server(), answerWithNumber);
    const HRESULT hr = made->QueryInterface(iid, object);
    made->Release();
    return hr;
}

TEST_F(DispatchDriverTest, CreatesFromAProgramIdentifier) {
    CoInitialize(nullptr);
    COleDispatchDriver driver;
    COleException error;
    // The class is not installed yet, so the identifier is unknown; the failure is reported
    // through error and the return value, not thrown.
    EXPECT_FALSE(driver.CreateDispatch(L"Driven.Object", &error));
    EXPECT_EQ(error.m_sc, CO_E_CLASSSTRING);
    ClassRegistry::install(L"Driven.Object", driverClass, makeDriven);
    ASSERT_TRUE(driver.CreateDispatch(L"driven.object", &error));
    EXPECT_EQ(server().references(), 1);
    long number = 0;
    driver.GetProperty(1, VT_I4, &number);
    EXPECT_EQ(number, 7);
    ASSERT_TRUE(driver.CreateDispatch(L"driven.object"));  // the first object is released
    EXPECT_EQ(server().objects(), 1);
    // The object is released while COM is still started, before the class is removed and COM is
    // shut down.
    driver.ReleaseDispatch();
    ClassRegistry::uninstall(driverClass);
    CoUninitialize();
}

}  // namespace
