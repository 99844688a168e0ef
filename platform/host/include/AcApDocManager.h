#pragma once

#include <memory>
#include <vector>

#include "AcApDocManagerReactor.h"
#include "AcApDocument.h"
#include "AcRxObject.h"

// The host's manager of open drawings. It owns the documents and tells its
// reactors about each one that is created or destroyed.
class AcApDocManager : public AcRxObject {
  public:
    AcRxClass* isA() const override;
    static AcRxClass* desc();

    // Adds reactor once; adding it again does nothing.
    virtual void addReactor(AcApDocManagerReactor* reactor);
    // Removes reactor; removing one that is absent does nothing.
    virtual void removeReactor(AcApDocManagerReactor* reactor);

    const std::vector<AcApDocManagerReactor*>& reactors() const { return reactors_; }

    // Opens a document, reporting documentCreateStarted and documentCreated.
    AcApDocument* openDocument(const wchar_t* fileName);
    // Closes a document: reports documentToBeDestroyed, destroys it, then
    // reports documentDestroyed with its file name. An unknown document is ignored.
    void closeDocument(AcApDocument* document);
    int documentCount() const { return static_cast<int>(documents_.size()); }

  private:
    // Reactors may add or remove reactors from inside an event, so each event
    // goes to the reactors registered when it began.
    template <class Event>
    void notify(Event event);

    std::vector<AcApDocManagerReactor*> reactors_;
    std::vector<std::unique_ptr<AcApDocument>> documents_;
};

AcApDocManager* acDocManagerPtr();
