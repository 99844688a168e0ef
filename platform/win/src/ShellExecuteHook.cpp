#include "ShellExecuteHook.h"

#include <utility>

namespace {

ShellExecuteHook::Recorder& installed() {
    static ShellExecuteHook::Recorder recorder;
    return recorder;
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
