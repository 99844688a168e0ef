#pragma once

namespace Acad {

// Status of a host database call.
enum ErrorStatus {
    eOk = 0,
    eNotImplementedYet = 1,
    eNotApplicable = 2,
    eInvalidInput = 3,
    eOutOfMemory = 5,
    eNullPtr = 6,
};

}  // namespace Acad
