#include "WordStandIn.h"

#include <cstdio>
#include <cstdlib>
#include <list>

#include "ClassRegistry.h"
#include "DocumentImage.h"
#include "RemoteServer.h"
#include "WordControl.h"
#include "WordServer.h"
#include "WordTypeLibrary.h"

namespace {

namespace member = word_control::member;

// Never destroyed: the tests end the program themselves (stop).
RemoteServer& server() {
    static auto* program =
        new RemoteServer(word_control::clsid, word_control::progId, word_control::program);
    return *program;
}

// Every copy handed out since the last reset, the latest last, so that what
// a test holds of an earlier one stays valid.
std::list<DocumentImage::Documents>& copies() {
    static auto* made = new std::list<DocumentImage::Documents>;
    return *made;
}

}  // namespace

void WordStandIn::install() {
    ClassRegistry::installProgram(L"Word.Application", WordServer::clsid, server().program());
    // The application's interfaces cross to the test program through it.
    if (FAILED(WordTypeLibrary::install())) {
        std::fprintf(stderr, "the word processor's type library did not register\n");
        std::abort();
    }
}

void WordStandIn::uninstall() {
    ClassRegistry::uninstall(WordServer::clsid);
}

void WordStandIn::launch(bool visible) {
    server().call(member::launch, {RemoteServer::truthArgument(visible)});
}

void WordStandIn::leaveRunningTable() {
    server().call(member::leaveRunningTable);
}

void WordStandIn::reset() {
    uninstall();
    server().call(member::reset);
    copies().clear();
}

void WordStandIn::addTemplate(const std::wstring& name,
                              const std::vector<std::vector<std::vector<std::wstring>>>& tables) {
    auto sent = std::make_shared<WordDocumentModel>();
    sent->templateName = name;
    for (const auto& texts : tables) sent->tables.push_back(WordTableModel::of(texts));
    const std::wstring image = DocumentImage::write({sent});
    const BSTR text = SysAllocStringLen(image.data(), static_cast<UINT>(image.size()));
    server().call(member::addTemplate, {RemoteServer::textArgument(text)});
    SysFreeString(text);
}

ServerControl& WordStandIn::control() {
    return server();
}

long WordStandIn::started() {
    return server().number(member::started);
}

bool WordStandIn::running() {
    return server().truth(member::running);
}

VARIANT_BOOL WordStandIn::visibleValue() {
    return static_cast<VARIANT_BOOL>(server().number(member::visibleValue));
}

const std::vector<std::shared_ptr<WordDocumentModel>>& WordStandIn::documents() {
    const unique_variant image = server().call(member::documents);
    DocumentImage::Documents& copy = copies().emplace_back();
    const BSTR text = image.get().bstrVal;
    if (!DocumentImage::read(std::wstring(text, SysStringLen(text)), copy)) {
        std::fprintf(stderr, "the word processor's program sent documents that do not read\n");
        std::abort();
    }
    return copy;
}

bool WordStandIn::stop() {
    copies().clear();
    return server().stop();
}
