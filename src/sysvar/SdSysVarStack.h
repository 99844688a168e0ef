#pragma once

#include "AcGePoint2d.h"
#include "AcGePoint3d.h"
#include "AcadErrorStatus.h"
#include "CPtrList.h"
#include "CadutilExport.h"
#include "resbuf.h"

// Changes host system variables for the length of an operation and puts the
// old values back afterwards. Each push saves the variable's current value
// and sets the value given, if any; pop puts back the newest saving of one
// name; destroying the stack puts back everything still saved, newest first,
// so a variable pushed several times ends with its value from before the
// first push. A variable that cannot be read is never changed; refused sets
// are not reported and do not stop the stack.
class CADUTIL_API SdSysVarStack {
  public:
    SdSysVarStack();
    SdSysVarStack(const SdSysVarStack&) = delete;
    SdSysVarStack& operator=(const SdSysVarStack&) = delete;
    virtual ~SdSysVarStack();

    // Saves only.
    void push(const wchar_t* name);
    // Sets the low 16 bits of value, as a signed 16-bit integer.
    void push(const wchar_t* name, int value);
    void push(const wchar_t* name, double value);
    void push(const wchar_t* name, const wchar_t* value);
    void push(const wchar_t* name, const AcGePoint3d& value);
    void push(const wchar_t* name, const AcGePoint2d& value);

    // Removes the newest saving of name (matched case-sensitively) and puts its
    // value back; nothing happens when there is none.
    void pop(const wchar_t* name);

    // eOk when the host took value for name, else eInvalidInput.
    static Acad::ErrorStatus setVar(const wchar_t* name, const resbuf* value);

  private:
    void addNewNode(const wchar_t* name, const resbuf* newValue);

    CPtrList nodes;  // owned SdSysVarNode pointers, newest at the head
};
