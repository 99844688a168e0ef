#pragma once

#include <functional>
#include <thread>

#include "ComRuntime.h"
#include "UniqueResource.h"

struct CloseEventCall {
    void operator()(HANDLE event) const noexcept { CloseHandle(event); }
};

// Runs body on a thread of its own in a single-threaded apartment of its own,
// while the calling thread (itself in a single-threaded apartment) serves the
// calls that come back to its objects, as a message loop does, until body is
// done. Whatever body reaches of the caller's objects it reaches through the
// system's proxies, as it would from another process.
inline void inOtherApartment(const std::function<void()>& body) {
    const UniqueHandle<HANDLE, CloseEventCall> done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    HANDLE signal = done.get();
    std::thread other([&] {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        body();
        CoUninitialize();
        SetEvent(signal);
    });
    while (MsgWaitForMultipleObjects(1, &signal, FALSE, INFINITE, QS_ALLINPUT) ==
           WAIT_OBJECT_0 + 1) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
    other.join();
}
