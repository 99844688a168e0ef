#pragma once

#include "ControlMembers.h"
#include "Guid.h"

// What the word processor server's program and the tests' side of it both
// name: the program's file, its control object's class and the members of the
// server's own that the control object answers.
namespace word_control {

constexpr const wchar_t* program = L"cadutil_word_server.exe";
constexpr const wchar_t* progId = L"Cadutil.WordControl";
constexpr CLSID clsid = {
    0x2d81c6e4, 0x5a93, 0x4b7f, {0xa1, 0x0c, 0x6e, 0x42, 0xd9, 0x17, 0xb3, 0x58}};

namespace member {
constexpr DISPID reset = control_member::firstOfServer;
constexpr DISPID launch = control_member::firstOfServer + 1;  // (visible)
constexpr DISPID leaveRunningTable = control_member::firstOfServer + 2;
constexpr DISPID addTemplate = control_member::firstOfServer + 3;  // (its DocumentImage)
constexpr DISPID started = control_member::firstOfServer + 4;
constexpr DISPID running = control_member::firstOfServer + 5;
constexpr DISPID visibleValue = control_member::firstOfServer + 6;
constexpr DISPID documents = control_member::firstOfServer + 7;  // their DocumentImage
}  // namespace member

}  // namespace word_control
