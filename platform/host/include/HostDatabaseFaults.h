#pragma once

#include "AcadErrorStatus.h"

// Makes one database step fail, for tests that reach the failure branches of
// their callers. An armed step fails once, on any database, with the status
// given, and does nothing else; the status eOk disarms it.
class HostDatabaseFaults {
  public:
    enum class Step {
        kGetSymbolTable,  // AcDbDatabase::getSymbolTable
        kUpgradeOpen,     // AcDbObject::upgradeOpen, on any object
        kSetName,         // AcDbSymbolTableRecord::setName
        kAdd,             // AcDbRegAppTable::add
    };

    static void failNext(Step step, Acad::ErrorStatus status);
    // Disarms every step.
    static void reset();
    // The status armed for step, which is disarmed; eOk when none was armed.
    static Acad::ErrorStatus take(Step step);
};
