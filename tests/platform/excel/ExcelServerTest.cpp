#include <gtest/gtest.h>

#include "ComRuntime.h"
#include "ExcelServer.h"
#include "IDispatch.h"
#include "InvokeMember.h"
#include "com_ptr.h"
#include "unique_variant.h"

namespace {

VARIANT text(const wchar_t* value) {
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(value);
    return v;
}

VARIANT number(LONG value) {
    VARIANT v;
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

class ExcelServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CoInitialize(nullptr);
        ExcelServer::reset();
        ExcelServer::install();
        ExcelServer::launch(1);
        com_ptr<IUnknown> running;
        ASSERT_EQ(GetActiveObject(ExcelServer::clsid, nullptr, running.put()), S_OK);
        ASSERT_EQ(running.query(IID_IDispatch, application), S_OK);
    }
    void TearDown() override {
        application.reset();
        ExcelServer::reset();
        CoUninitialize();
        EXPECT_EQ(ExcelServer::control().references(), 0);
    }

    com_ptr<IDispatch> sheet(const wchar_t* name) {
        const unique_variant argument(text(name));
        unique_variant result;
        com_ptr<IDispatch> found;
        if (invokeMember(application.get(), 0x1EE, DISPATCH_PROPERTYGET, &argument.get(),
                         result.put()) == S_OK)
            found = com_ptr<IDispatch>(result.get().pdispVal);
        return found;
    }

    com_ptr<IDispatch> application;
};

TEST_F(ExcelServerTest, AnswersOnlyItsMembersKindsAndArgumentTypes) {
    const unique_variant one(number(1));
    const unique_variant word(text(L"1"));
    unique_variant result;
    const struct {
        DISPID id;
        WORD kind;
        const VARIANT* argument;
        HRESULT expected;
    } cases[] = {
        {0x22E, DISPATCH_PROPERTYPUT, &one.get(), S_OK},
        {0x22E, DISPATCH_PROPERTYPUT, &word.get(), DISP_E_TYPEMISMATCH},
        {0x22E, DISPATCH_PROPERTYGET, nullptr, DISP_E_MEMBERNOTFOUND},
        {0x3E1, DISPATCH_PROPERTYPUT, nullptr, DISP_E_BADPARAMCOUNT},
        {0x1EE, DISPATCH_PROPERTYGET, &one.get(), DISP_E_TYPEMISMATCH},
        {0x23C, DISPATCH_PROPERTYGET, nullptr, S_OK},
        {0x23C, DISPATCH_PROPERTYGET, &one.get(), DISP_E_BADPARAMCOUNT},
        {0x999, DISPATCH_METHOD, nullptr, DISP_E_MEMBERNOTFOUND},
    };
    for (const auto& c : cases)
        EXPECT_EQ(invokeMember(application.get(), c.id, c.kind, c.argument, result.put()),
                  c.expected)
            << std::hex << c.id;
}

TEST_F(ExcelServerTest, SheetsAreFoundIgnoringCaseAndAddressesMustBeA1) {
    EXPECT_TRUE(sheet(L"SHEET1"));
    EXPECT_TRUE(sheet(L"sheet3"));  // launched with the default of three sheets
    EXPECT_FALSE(sheet(L"sheet4"));
    com_ptr<IDispatch> first = sheet(L"sheet1");
    ASSERT_TRUE(first);
    for (const wchar_t* address : {L"A1", L"az9", L"XFD1048576"}) {
        const unique_variant argument(text(address));
        unique_variant range;
        EXPECT_EQ(
            invokeMember(first.get(), 0xC5, DISPATCH_PROPERTYGET, &argument.get(), range.put()),
            S_OK)
            << address;
    }
    for (const wchar_t* address : {L"1", L"", L"A0", L"A", L"XFE1", L"A1048577", L"A1:B2", L"1A"}) {
        const unique_variant argument(text(address));
        unique_variant range;
        EXCEPINFO report = {};
        EXPECT_EQ(invokeMember(first.get(), 0xC5, DISPATCH_PROPERTYGET, &argument.get(),
                               range.put(), &report),
                  DISP_E_EXCEPTION)
            << address;
        EXPECT_EQ(report.scode, static_cast<SCODE>(0x800A03EC));
        EXPECT_NE(report.bstrDescription, nullptr);
        SysFreeString(report.bstrSource);
        SysFreeString(report.bstrDescription);
    }
}

TEST_F(ExcelServerTest, AfterQuitEveryCallAnswersDisconnected) {
    unique_variant result;
    EXPECT_EQ(invokeMember(application.get(), 0x12E, DISPATCH_METHOD, nullptr, result.put()), S_OK);
    EXPECT_FALSE(ExcelServer::running());
    EXPECT_EQ(invokeMember(application.get(), 0x23C, DISPATCH_PROPERTYGET, nullptr, result.put()),
              RPC_E_DISCONNECTED);
}

}  // namespace
