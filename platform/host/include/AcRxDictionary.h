#pragma once

#include <map>
#include <string>

#include "AcRxObject.h"

// The host's dictionary of named service objects. It does not own them.
class AcRxDictionary : public AcRxObject {
  public:
    AcRxClass* isA() const override;
    static AcRxClass* desc();

    // The object under key, or null.
    virtual AcRxObject* at(const wchar_t* key) const;
    // Puts object under key (null removes the entry); returns the object it replaced.
    virtual AcRxObject* atPut(const wchar_t* key, AcRxObject* object);

  private:
    std::map<std::wstring, AcRxObject*> entries_;
};

// The host's system registry; it holds the dynamic linker under "DynamicLinker".
AcRxDictionary* acrxSysRegistry();
