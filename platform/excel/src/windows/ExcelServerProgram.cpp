// The stand-in spreadsheet as a program of its own, as the real one is: the
// system starts it for the first client of its application's class, and it
// ends with its last object. Beside the application it serves the test-only
// control object, through which the tests in another process see and set
// what they would see and set in ExcelServer.
#include "ExcelControl.h"
#include "ExcelServer.h"
#include "LocalServer.h"
#include "StandInControl.h"
#include "WorkbookImage.h"

namespace {

namespace member = excel_control::member;

class ExcelControlObject final : public StandInControl {
  public:
    ExcelControlObject() : StandInControl(ExcelServer::control()) {}

  protected:
    HRESULT serverMember(DISPID id, const DISPPARAMS& parameters, VARIANT* result) override {
        switch (id) {
            case member::reset:
                ExcelServer::reset();
                return S_OK;
            case member::launch: {
                const VARIANT* books = argument(parameters, 0, VT_I4);
                if (books == nullptr) return DISP_E_TYPEMISMATCH;
                ExcelServer::launch(books->lVal);
                return S_OK;
            }
            case member::started:
                return answer(result, ExcelServer::started());
            case member::running:
                return answerTruth(result, ExcelServer::running());
            case member::visible:
                return answerTruth(result, ExcelServer::visible());
            case member::sheetsInNewWorkbook:
                return answer(result, ExcelServer::sheetsInNewWorkbook());
            case member::quitCalls:
                return answer(result, ExcelServer::quitCalls());
            case member::workbooks:
                return answerText(result, WorkbookImage::write(ExcelServer::workbooks(),
                                                               ExcelServer::activeWorkbook()));
            default:
                return DISP_E_MEMBERNOTFOUND;
        }
    }
};

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    return LocalServer::serve(ExcelServer::control(),
                              {{ExcelServer::clsid, ExcelServer::factory()},
                               {excel_control::clsid, StandInControl::make<ExcelControlObject>}});
}
