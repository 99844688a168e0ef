#pragma once

#include <cstdint>
#include <vector>

#include "AcGePoint2d.h"
#include "AcGePoint3d.h"
#include "HostSysVarCall.h"
#include "resbuf.h"

// Test hooks of the host's system-variable table.
//
// The table starts with errno, cmdecho, cvport, filedia, snapang, viewdir,
// viewsize, users1, dwgname, lastpoint and snapunit at their initial values.
// Tests add variables, read values without a logged call, and, while they
// record, see every acedGetVar and acedSetVar call in order. Nothing is logged
// unless a test records, so a long-running process keeps no log. Reads and
// sets of a variable are made to fail at the fault sites sysvar.get.<name>
// and sysvar.set.<name> (see FaultSites); a failing access changes nothing.
class HostSysVars {
  public:
    // Puts the initial table back, forgets the calls and stops recording.
    static void reset();

    // Add a variable, or replace the one of that name (ignoring case). Integer
    // and real variables take values in min .. max. False for a null or empty
    // name.
    static bool addShort(const wchar_t* name, int16_t value, int16_t min, int16_t max,
                         bool readOnly = false);
    static bool addReal(const wchar_t* name, double value, double min, double max,
                        bool readOnly = false);
    static bool addString(const wchar_t* name, const wchar_t* value, bool readOnly = false);
    static bool addPoint(const wchar_t* name, const AcGePoint2d& value, bool readOnly = false);
    static bool addPoint(const wchar_t* name, const AcGePoint3d& value, bool readOnly = false);

    // The variable's value now (monostate for an unknown name); not logged.
    static HostSysVarValue value(const wchar_t* name);

    // Forgets the calls logged so far and logs every call from now on.
    static void startRecording();
    // Logs no more calls; those logged stay readable.
    static void stopRecording();
    // The calls logged while recording, in order.
    static const std::vector<HostSysVarCall>& calls();
    static void clearCalls();
};
