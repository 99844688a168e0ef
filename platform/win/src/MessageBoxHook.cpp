#include "MessageBoxHook.h"

#include <utility>

namespace {

// Never destroyed: a module may report an error during static clean-up.
MessageBoxHook::Handler& installed() {
    static auto* handler = new MessageBoxHook::Handler;
    return *handler;
}

}  // namespace

void MessageBoxHook::setHandler(Handler handler) {
    installed() = std::move(handler);
}

void MessageBoxHook::resetHandler() {
    installed() = nullptr;
}

const MessageBoxHook::Handler& MessageBoxHook::handler() {
    return installed();
}
