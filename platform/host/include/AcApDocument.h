#pragma once

#include <string>

#include "AcRxObject.h"

// One drawing open in the host. Made and destroyed by the document manager.
class AcApDocument : public AcRxObject {
  public:
    explicit AcApDocument(const wchar_t* fileName) : fileName_(fileName ? fileName : L"") {}

    AcRxClass* isA() const override;
    static AcRxClass* desc();

    const wchar_t* fileName() const { return fileName_.c_str(); }

  private:
    std::wstring fileName_;
};
