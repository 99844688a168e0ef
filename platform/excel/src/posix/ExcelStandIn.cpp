#include "ExcelStandIn.h"

#include "ExcelServer.h"

void ExcelStandIn::install() {
    ExcelServer::install();
}

void ExcelStandIn::uninstall() {
    ExcelServer::uninstall();
}

void ExcelStandIn::launch(int openWorkbooks) {
    ExcelServer::launch(openWorkbooks);
}

void ExcelStandIn::reset() {
    ExcelServer::reset();
}

ServerControl& ExcelStandIn::control() {
    return ExcelServer::control();
}

long ExcelStandIn::started() {
    return ExcelServer::started();
}

bool ExcelStandIn::running() {
    return ExcelServer::running();
}

bool ExcelStandIn::visible() {
    return ExcelServer::visible();
}

long ExcelStandIn::sheetsInNewWorkbook() {
    return ExcelServer::sheetsInNewWorkbook();
}

long ExcelStandIn::quitCalls() {
    return ExcelServer::quitCalls();
}

const std::vector<std::shared_ptr<ExcelWorkbook>>& ExcelStandIn::workbooks() {
    return ExcelServer::workbooks();
}

std::shared_ptr<ExcelWorkbook> ExcelStandIn::activeWorkbook() {
    return ExcelServer::activeWorkbook();
}

bool ExcelStandIn::stop() {
    return true;
}
