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
    // Database objects, symbol tables and xdata.
    eNotOpenForRead = 100,
    eNotOpenForWrite = 101,
    eWasOpenForRead = 102,
    eWasOpenForWrite = 103,
    eHadMultipleReaders = 104,
    eAlreadyInDb = 105,
    eNotInDatabase = 106,
    eNullObjectId = 107,
    eKeyNotFound = 108,
    eDuplicateKey = 109,
    eDuplicateRecordName = 110,
    eInvalidSymbolTableName = 111,
    eNotThatKindOfClass = 112,
    eBadDxfSequence = 113,
    eRegappIdNotFound = 114,
    eInvalidResBuf = 115,
    eStringTooLong = 116,
    eXdataSizeExceeded = 117,
    // Drawing files.
    eFileAccessErr = 118,
    eBadDxfFile = 119,
    eHandlesExhausted = 120,  // no handle is left above the database's for a file's own
    eUserBreak = 121,         // the caller stopped the operation
};

}  // namespace Acad
