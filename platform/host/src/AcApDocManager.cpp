/*
 * Keeps the open documents and tells registered reactors as each one opens or closes. openDocument
 * and closeDocument change the list the manager owns and pass a call for each event through
 * notify, which runs it on the reactors in the order they were added. The reactor base class
 * answers the events with empty bodies, so a derived reactor overrides just those it needs. Only
 * creation and destruction events are raised here.
 */
#include "AcApDocManager.h"

#include <algorithm>
#include <string>

#include "AcRxClass.h"
#include "RuntimeClass.h"

HOST_DEFINE_RX_CLASS(AcApDocument, AcRxObject)

HOST_DEFINE_RX_CLASS(AcApDocManagerReactor, AcRxObject)

void AcApDocManagerReactor::documentCreateStarted(AcApDocument*) {}
void AcApDocManagerReactor::documentCreated(AcApDocument*) {}
void AcApDocManagerReactor::documentToBeDestroyed(AcApDocument*) {}
void AcApDocManagerReactor::documentDestroyed(const wchar_t*) {}
void AcApDocManagerReactor::documentCreateCanceled(AcApDocument*) {}
void AcApDocManagerReactor::documentLockModeWillChange(AcApDocument*, AcAp::DocLockMode,
                                                       AcAp::DocLockMode, AcAp::DocLockMode,
                                                       const wchar_t*) {}
void AcApDocManagerReactor::documentLockModeChangeVetoed(AcApDocument*, const wchar_t*) {}
void AcApDocManagerReactor::documentLockModeChanged(AcApDocument*, AcAp::DocLockMode,
                                                    AcAp::DocLockMode, AcAp::DocLockMode,
                                                    const wchar_t*) {}
void AcApDocManagerReactor::documentBecameCurrent(AcApDocument*) {}
void AcApDocManagerReactor::documentToBeActivated(AcApDocument*) {}
void AcApDocManagerReactor::documentToBeDeactivated(AcApDocument*) {}
void AcApDocManagerReactor::documentActivationModified(bool) {}
void AcApDocManagerReactor::documentActivated(AcApDocument*) {}

HOST_DEFINE_RX_CLASS(AcApDocManager, AcRxObject)

void AcApDocManager::addReactor(AcApDocManagerReactor* reactor) {
    if (reactor == nullptr) return;
    // A reactor is held once, so adding it twice does not make it hear an event twice, and one
    // removal is enough.
    if (std::find(reactors_.begin(), reactors_.end(), reactor) == reactors_.end()) {
        reactors_.push_back(reactor);
    }
}

void AcApDocManager::removeReactor(AcApDocManagerReactor* reactor) {
    reactors_.erase(std::remove(reactors_.begin(), reactors_.end(), reactor), reactors_.end());
}

template <class Event>
void AcApDocManager::notify(Event event) {
    // The round walks a copy because a reactor may add or remove reactors while it is called,
    // which would invalidate iterators into reactors_. One added during the round first hears the
    // next event.
    std::vector<AcApDocManagerReactor*> current = reactors_;
    for (AcApDocManagerReactor* reactor : current) {
        // A reactor removed by an earlier one in this round hears no more.
        if (std::find(reactors_.begin(), reactors_.end(), reactor) != reactors_.end()) {
            event(reactor);
        }
    }
}

AcApDocument* AcApDocManager::openDocument(const wchar_t* fileName) {
    documents_.push_back(std::make_unique<AcApDocument>(fileName));
    AcApDocument* document = documents_.back().get();
    notify([document](AcApDocManagerReactor* r) { r->documentCreateStarted(document); });
    notify([document](AcApDocManagerReactor* r) { r->documentCreated(document); });
    return document;
}

void AcApDocManager::closeDocument(AcApDocument* document) {
    auto found = std::find_if(documents_.begin(), documents_.end(),
                              [document](const auto& owned) { return owned.get() == document; });
    // A null pointer or a document already closed ends here, with no event sent.
    if (found == documents_.end()) return;
    notify([document](AcApDocManagerReactor* r) { r->documentToBeDestroyed(document); });
    // The name is copied while the document still exists, since documentDestroyed is sent after
    // the erase and has only the name to pass on.
    std::wstring fileName = document->fileName();
    documents_.erase(found);
    notify([&fileName](AcApDocManagerReactor* r) { r->documentDestroyed(fileName.c_str()); });
}

// Never destroyed, so that modules may leave the manager during static
// clean-up in any order.
AcApDocManager* acDocManagerPtr() {
    static auto* manager = new AcApDocManager;
    return manager;
}
