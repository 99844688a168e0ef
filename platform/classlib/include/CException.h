#pragma once

#include "CObject.h"

// Base of the exceptions the class library throws (by pointer, as it does);
// the catcher calls Delete().
class CException : public CObject {
  public:
    // Frees the exception object, unless it is one made to be thrown again.
    void Delete() {
        if (autoDelete_) delete this;
    }

    // Copies a description of the error into message (at most maxLength
    // characters, terminator included); false when there is none.
    virtual bool GetErrorMessage(wchar_t* message, unsigned maxLength,
                                 unsigned* helpContext = nullptr) const;

  protected:
    CException() = default;
    // An exception that Delete() leaves alone when autoDelete is false.
    explicit CException(bool autoDelete) : autoDelete_(autoDelete) {}
    // Copies text into a caller's buffer as GetErrorMessage does.
    static bool copyMessage(const wchar_t* text, wchar_t* message, unsigned maxLength);

  private:
    bool autoDelete_ = true;
};
