#pragma once

#include <initializer_list>

#include "ServerControl.h"
#include "UniqueResource.h"
#include "com_ptr.h"
#include "unique_variant.h"

// A stand-in server's program as a test in another process reaches it: its
// control object (see StandInControl), whose class is installed as served by
// the program, is made on first use, which starts the program; then the
// controls and the server's own members are calls of that object. A call the
// program does not answer ends the test program, which cannot go on without
// it.
class RemoteServer final : public ServerControl {
  public:
    // program: the file name of the server's program beside this library.
    RemoteServer(REFCLSID controlClass, const wchar_t* controlProgId, const wchar_t* program);
    RemoteServer(const RemoteServer&) = delete;
    RemoteServer& operator=(const RemoteServer&) = delete;
    ~RemoteServer() = default;

    const wchar_t* program() const { return program_; }

    // A member of the server's own, or a control, with its arguments in
    // order (the caller keeps them); its result.
    unique_variant call(DISPID id, std::initializer_list<VARIANT> arguments = {}) const;
    long number(DISPID id) const;
    bool truth(DISPID id) const;
    // Arguments for call.
    static VARIANT numberArgument(long number);
    static VARIANT truthArgument(bool truth);
    static VARIANT textArgument(BSTR text);

    // Lets the control object go, so that the program ends with its last
    // object, and waits for it: false when it still runs some seconds later.
    // The next call starts a program anew.
    bool stop();

    void refuseQueryInterface(HRESULT hr) override;
    void goAway(bool gone = true) override;
    void resetControls() override;
    long calls(const std::string& member) const override;
    long references() const override;
    long objects() const override;
    long tableReferences() const override;
    void failAt(const std::string& sites, long nth, FaultSites::Mode mode, int error) override;
    bool anyFired() const override;
    std::string firstFired() const override;
    void resetFaults() override;

  private:
    struct CloseProcess {
        void operator()(HANDLE process) const noexcept;
    };

    // The control object; starts the program when there is none.
    IDispatch* control() const;

    CLSID controlClass_;
    const wchar_t* controlProgId_;
    const wchar_t* program_;
    // Made on first use by a const call.
    mutable com_ptr<IDispatch> control_;
    mutable UniqueHandle<HANDLE, CloseProcess> process_;
};
