#pragma once

#include "AcRxClass.h"

// Defines Class::desc(), the runtime description of Class named after it and
// derived from Parent's (never destroyed, like the root class), and
// Class::isA(), which gives it.
#define HOST_DEFINE_RX_CLASS(Class, Parent)                                   \
    AcRxClass* Class::desc() {                                                \
        static auto* description = new AcRxClass(L## #Class, Parent::desc()); \
        return description;                                                   \
    }                                                                         \
    AcRxClass* Class::isA() const {                                           \
        return desc();                                                        \
    }
