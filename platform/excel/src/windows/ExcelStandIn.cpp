#include "ExcelStandIn.h"

#include <cstdio>
#include <cstdlib>
#include <list>

#include "ClassRegistry.h"
#include "ExcelControl.h"
#include "ExcelServer.h"
#include "RemoteServer.h"
#include "WorkbookImage.h"

namespace {

namespace member = excel_control::member;

// Never destroyed: the tests end the program themselves (stop).
RemoteServer& server() {
    static auto* program =
        new RemoteServer(excel_control::clsid, excel_control::progId, excel_control::program);
    return *program;
}

struct Copy {
    WorkbookImage::Workbooks books;
    std::shared_ptr<ExcelWorkbook> active;
};

// Every copy handed out since the last reset, the latest last, so that what
// a test holds of an earlier one stays valid.
std::list<Copy>& copies() {
    static auto* made = new std::list<Copy>;
    return *made;
}

const Copy& copyServersWorkbooks() {
    const unique_variant image = server().call(member::workbooks);
    Copy& copy = copies().emplace_back();
    const BSTR text = image.get().bstrVal;
    if (!WorkbookImage::read(std::wstring(text, SysStringLen(text)), copy.books, copy.active)) {
        std::fprintf(stderr, "the spreadsheet's program sent workbooks that do not read\n");
        std::abort();
    }
    return copy;
}

}  // namespace

void ExcelStandIn::install() {
    ClassRegistry::installProgram(L"Excel.Application", ExcelServer::clsid, server().program());
}

void ExcelStandIn::uninstall() {
    ClassRegistry::uninstall(ExcelServer::clsid);
}

void ExcelStandIn::launch(int openWorkbooks) {
    server().call(member::launch, {RemoteServer::numberArgument(openWorkbooks)});
}

void ExcelStandIn::reset() {
    uninstall();
    server().call(member::reset);
    copies().clear();
}

ServerControl& ExcelStandIn::control() {
    return server();
}

long ExcelStandIn::started() {
    return server().number(member::started);
}

bool ExcelStandIn::running() {
    return server().truth(member::running);
}

bool ExcelStandIn::visible() {
    return server().truth(member::visible);
}

long ExcelStandIn::sheetsInNewWorkbook() {
    return server().number(member::sheetsInNewWorkbook);
}

long ExcelStandIn::quitCalls() {
    return server().number(member::quitCalls);
}

const std::vector<std::shared_ptr<ExcelWorkbook>>& ExcelStandIn::workbooks() {
    return copyServersWorkbooks().books;
}

std::shared_ptr<ExcelWorkbook> ExcelStandIn::activeWorkbook() {
    return copyServersWorkbooks().active;
}

bool ExcelStandIn::stop() {
    copies().clear();
    return server().stop();
}
