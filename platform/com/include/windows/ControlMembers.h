#pragma once

#include "IDispatch.h"

// The dispatch identifiers of the members of a stand-in server program's
// control object (see StandInControl), which the program and the tests' side
// of it (RemoteServer) both name. A server's own members start at
// firstOfServer.
namespace control_member {

constexpr DISPID calls = 1;                 // (member) the calls of member
constexpr DISPID failAt = 2;                // (sites, nth, from then on, error)
constexpr DISPID anyFired = 3;              // whether a fault fired
constexpr DISPID resetFaults = 4;           // disarms every site
constexpr DISPID goAway = 5;                // (gone)
constexpr DISPID refuseQueryInterface = 6;  // (result)
constexpr DISPID resetControls = 7;
constexpr DISPID references = 8;
constexpr DISPID objects = 9;
constexpr DISPID tableReferences = 10;
constexpr DISPID processId = 11;   // the program's process
constexpr DISPID firstFired = 12;  // the site of the first fault that fired
constexpr DISPID firstOfServer = 100;

}  // namespace control_member
