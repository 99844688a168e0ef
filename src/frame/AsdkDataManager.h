#pragma once

#include <map>

#include "AcApDocManager.h"

// Keeps one T per open document and drops a document's record when the host
// is about to destroy the document. Registers itself with the host's document
// manager for its whole life.
template <class T>
class AsdkDataManager : public AcApDocManagerReactor {
  public:
    AsdkDataManager() { acDocManagerPtr()->addReactor(this); }
    AsdkDataManager(const AsdkDataManager&) = delete;
    AsdkDataManager& operator=(const AsdkDataManager&) = delete;

    // Leaves the document manager first, then empties the map.
    ~AsdkDataManager() override {
        acDocManagerPtr()->removeReactor(this);
        dataByDocument.clear();
    }

    void documentToBeDestroyed(AcApDocument* document) override { dataByDocument.erase(document); }

    const std::map<AcApDocument*, T>& records() const { return dataByDocument; }

  protected:
    std::map<AcApDocument*, T> dataByDocument;
};
