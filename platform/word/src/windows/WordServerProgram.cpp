// The stand-in word processor as a program of its own, as the real one is:
// the system starts it for the first client of its application's class, and
// it ends with its last object. Beside the application it serves the
// test-only control object, through which the tests in another process see
// and set what they would see and set in WordServer.
#include "DocumentImage.h"
#include "LocalServer.h"
#include "StandInControl.h"
#include "WordControl.h"
#include "WordServer.h"

namespace {

namespace member = word_control::member;

// A template sent as the image of one document: its name and its tables.
HRESULT addTemplate(const VARIANT* image) {
    if (image == nullptr) return DISP_E_TYPEMISMATCH;
    DocumentImage::Documents sent;
    if (!DocumentImage::read(std::wstring(image->bstrVal, SysStringLen(image->bstrVal)), sent) ||
        sent.size() != 1)
        return E_INVALIDARG;
    std::vector<std::vector<std::vector<std::wstring>>> tables;
    for (const auto& table : sent.front()->tables) tables.push_back(table->texts());
    WordServer::addTemplate(sent.front()->templateName, tables);
    return S_OK;
}

class WordControlObject final : public StandInControl {
  public:
    WordControlObject() : StandInControl(WordServer::control()) {}

  protected:
    HRESULT serverMember(DISPID id, const DISPPARAMS& parameters, VARIANT* result) override {
        switch (id) {
            case member::reset:
                WordServer::reset();
                return S_OK;
            case member::launch: {
                const VARIANT* visible = argument(parameters, 0, VT_BOOL);
                if (visible == nullptr) return DISP_E_TYPEMISMATCH;
                WordServer::launch(visible->boolVal != VARIANT_FALSE);
                return S_OK;
            }
            case member::leaveRunningTable:
                WordServer::leaveRunningTable();
                return S_OK;
            case member::addTemplate:
                return addTemplate(argument(parameters, 0, VT_BSTR));
            case member::started:
                return answer(result, WordServer::started());
            case member::running:
                return answerTruth(result, WordServer::running());
            case member::visibleValue:
                return answer(result, WordServer::visibleValue());
            case member::documents:
                return answerText(result, DocumentImage::write(WordServer::documents()));
            default:
                return DISP_E_MEMBERNOTFOUND;
        }
    }
};

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    return LocalServer::serve(WordServer::control(),
                              {{WordServer::clsid, WordServer::factory()},
                               {word_control::clsid, StandInControl::make<WordControlObject>}});
}
