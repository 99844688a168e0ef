#pragma once

#include <functional>
#include <string>
#include <vector>

#include "StandInObject.h"

// An automation object for tests: counts its references on its own server,
// records the calls made to it and answers each with what answer says.
class TestDispatch : public StandInObject<IDispatch> {
  public:
    struct Call {
        DISPID id;
        WORD flags;
        std::vector<VARTYPE> types;       // in argument order, first argument first
        std::vector<LONG> numbers;        // VT_I4 arguments
        std::vector<std::wstring> texts;  // VT_BSTR arguments
        std::vector<DISPID> named;
    };
    using Answer = std::function<HRESULT(const Call&, VARIANT* result, EXCEPINFO* exception)>;

    // A new object with one reference, the caller's.
    static TestDispatch* make(StandInServer& server, Answer answer) {
        return new TestDispatch(server, std::move(answer));
    }

    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                   EXCEPINFO* exception, UINT*) override {
        Call call{id, flags, {}, {}, {}, {}};
        for (UINT i = parameters->cArgs; i-- > 0;) {
            const VARIANT& value = parameters->rgvarg[i];
            call.types.push_back(value.vt);
            if (value.vt == VT_I4) call.numbers.push_back(value.lVal);
            if (value.vt == VT_BSTR)
                call.texts.emplace_back(value.bstrVal != nullptr ? value.bstrVal : L"");
        }
        for (UINT i = 0; i < parameters->cNamedArgs; ++i)
            call.named.push_back(parameters->rgdispidNamedArgs[i]);
        calls.push_back(call);
        return answer_(call, result, exception);
    }

    std::vector<Call> calls;

  private:
    TestDispatch(StandInServer& server, Answer answer)
        : StandInObject<IDispatch>(server, IID_IDispatch), answer_(std::move(answer)) {}

    Answer answer_;
};
