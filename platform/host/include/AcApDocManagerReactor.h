/*
 * Declares the callbacks through which the document manager tells other code about drawings being
 * created, locked, activated and destroyed. A receiver derives from the reactor, overrides the
 * events it wants and registers with AcApDocManager::addReactor.
 */
#pragma once

#include "AcRxObject.h"

class AcApDocument;

namespace AcAp {
// Test modes with care: kProtectedAutoWrite (0x14) contains the kWrite bit, as 0x14 & 0x04 = 0x04,
// but not kAutoWrite. kNone is 0 and needs a comparison, not a mask.
enum DocLockMode {
    kNone = 0x00,
    kAutoWrite = 0x01,
    kNotLocked = 0x02,
    kWrite = 0x04,
    kProtectedAutoWrite = 0x14,
    kRead = 0x20,
    kXWrite = 0x40,
};
}  // namespace AcAp

// Receives the document manager's events. Every event does nothing unless
// overridden; the events stand in the host's slot order.
class AcApDocManagerReactor : public AcRxObject {
  public:
    AcRxClass* isA() const override;
    static AcRxClass* desc();

    // Inserting or reordering virtual functions from here on shifts the slots that compiled
    // callers use.
    virtual void documentCreateStarted(AcApDocument* document);
    virtual void documentCreated(AcApDocument* document);
    // Reported while the document still exists, so this is the last event in closing that can read
    // it.
    virtual void documentToBeDestroyed(AcApDocument* document);
    // Passes a name because the document itself is already gone.
    virtual void documentDestroyed(const wchar_t* fileName);
    virtual void documentCreateCanceled(AcApDocument* document);
    virtual void documentLockModeWillChange(AcApDocument* document, AcAp::DocLockMode myCurrentMode,
                                            AcAp::DocLockMode myNewMode,
                                            AcAp::DocLockMode currentMode,
                                            const wchar_t* globalCommandName);
    virtual void documentLockModeChangeVetoed(AcApDocument* document,
                                              const wchar_t* globalCommandName);
    virtual void documentLockModeChanged(AcApDocument* document, AcAp::DocLockMode myPreviousMode,
                                         AcAp::DocLockMode myCurrentMode,
                                         AcAp::DocLockMode currentMode,
                                         const wchar_t* globalCommandName);
    virtual void documentBecameCurrent(AcApDocument* document);
    virtual void documentToBeActivated(AcApDocument* document);
    virtual void documentToBeDeactivated(AcApDocument* document);
    virtual void documentActivationModified(bool newValue);
    virtual void documentActivated(AcApDocument* document);
};
