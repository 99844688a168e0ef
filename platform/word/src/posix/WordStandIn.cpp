#include "WordStandIn.h"

#include "WordServer.h"

void WordStandIn::install() {
    WordServer::install();
}

void WordStandIn::uninstall() {
    WordServer::uninstall();
}

void WordStandIn::launch(bool visible) {
    WordServer::launch(visible);
}

void WordStandIn::leaveRunningTable() {
    WordServer::leaveRunningTable();
}

void WordStandIn::reset() {
    WordServer::reset();
}

void WordStandIn::addTemplate(const std::wstring& name,
                              const std::vector<std::vector<std::vector<std::wstring>>>& tables) {
    WordServer::addTemplate(name, tables);
}

ServerControl& WordStandIn::control() {
    return WordServer::control();
}

long WordStandIn::started() {
    return WordServer::started();
}

bool WordStandIn::running() {
    return WordServer::running();
}

VARIANT_BOOL WordStandIn::visibleValue() {
    return WordServer::visibleValue();
}

const std::vector<std::shared_ptr<WordDocumentModel>>& WordStandIn::documents() {
    return WordServer::documents();
}

bool WordStandIn::stop() {
    return true;
}
