#include "ShellExecuteHook.h"

#include <utility>

namespace {

// Never destroyed: a module may open a file during static clean-up.
ShellExecuteHook::Recorder& installed() {
    static auto* recorder = new ShellExecuteHook::Recorder;
    return *recorder;
}

}  // namespace

void ShellExecuteHook::setRecorder(Recorder recorder) {
    installed() = std::move(recorder);
}

void ShellExecuteHook::resetRecorder() {
    installed() = nullptr;
}

const ShellExecuteHook::Recorder& ShellExecuteHook::recorder() {
    return installed();
}
