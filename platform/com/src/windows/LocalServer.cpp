#include "LocalServer.h"

#include "ClassFactory.h"
#include "ComRuntime.h"

namespace {

// The thread that serves, whose message loop ends with the last hold.
DWORD servingThread = 0;

void lock(bool locked) {
    if (locked)
        LocalServer::hold();
    else
        LocalServer::release();
}

// Registers the classes' objects while it lives.
class Registrations {
  public:
    explicit Registrations(const std::vector<LocalServer::ServedClass>& classes) {
        for (const LocalServer::ServedClass& served : classes) {
            auto* factory = new ClassFactory(served.factory, lock);
            DWORD cookie = 0;
            // Suspended until all are in, so that no client finds one alone.
            if (CoRegisterClassObject(served.clsid, factory, CLSCTX_LOCAL_SERVER,
                                      REGCLS_MULTIPLEUSE | REGCLS_SUSPENDED, &cookie) == S_OK)
                cookies_.push_back(cookie);
            factory->Release();
        }
        ok_ = cookies_.size() == classes.size() && CoResumeClassObjects() == S_OK;
    }
    Registrations(const Registrations&) = delete;
    Registrations& operator=(const Registrations&) = delete;
    ~Registrations() {
        for (DWORD cookie : cookies_) CoRevokeClassObject(cookie);
    }
    bool ok() const { return ok_; }

  private:
    std::vector<DWORD> cookies_;
    bool ok_ = false;
};

}  // namespace

void LocalServer::hold() {
    CoAddRefServerProcess();
}

void LocalServer::release() {
    if (CoReleaseServerProcess() == 0) PostThreadMessageW(servingThread, WM_QUIT, 0, 0);
}

int LocalServer::serve(StandInServer& server, const std::vector<ServedClass>& classes) {
    if (FAILED(CoInitialize(nullptr))) return 1;
    servingThread = GetCurrentThreadId();
    server.holdProcessWith(hold, release);
    int code = 1;
    {
        const Registrations registered(classes);
        if (registered.ok()) {
            MSG message;
            while (GetMessageW(&message, nullptr, 0, 0) > 0) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            code = 0;
        }
    }
    server.holdProcessWith(nullptr, nullptr);
    CoUninitialize();
    return code;
}
