#include "MessageBoxHook.h"

#include <utility>

namespace {

MessageBoxHook::Handler& installed() {
    static MessageBoxHook::Handler handler;
    return handler;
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
