#pragma once

#include "CWnd.h"
#include "DialogApi.h"

// The class library's dialog, modeless: a CWnd over a dialog window. The
// thread's message loop (AfxPumpMessage) offers each key message to the
// dialog's PreTranslateMessage, which hands it to IsDialogMessageW, so Tab
// moves the focus between its controls (those with WS_TABSTOP) and Enter and
// Escape arrive as the commands IDOK and IDCANCEL, unless the control with
// the focus takes them first. The commands go to OnOK and OnCancel.
class CDialog : public CWnd {
  public:
    // Creates the dialog's window over the rectangle: a child of parent, or
    // a top-level window without one.
    BOOL Create(const RECT& rect, CWnd* parent = nullptr);

    // Key messages for the dialog or its controls go through
    // IsDialogMessageW (TRUE: dealt with); others are left to the loop.
    BOOL PreTranslateMessage(MSG* message) override;

  protected:
    // The commands IDOK to OnOK, IDCANCEL to OnCancel (with the code of a
    // click, BN_CLICKED); other commands and the notifications of controls are
    // not handled.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Both end the dialog: its window is destroyed (the object may then be
    // gone, as CWnd says).
    virtual void OnOK();
    virtual void OnCancel();
};
