#include "WordFile.h"
#include "WordServer.h"

// This build has no word-processor file format: no file can be opened or
// saved.
HRESULT openWordFile(const std::string&, WordDocumentModel&) {
    return WordServer::cannotOpen;
}

bool saveWordFile(const WordDocumentModel&, const std::string&) {
    return false;
}
