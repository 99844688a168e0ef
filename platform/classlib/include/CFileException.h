#pragma once

#include "CException.h"
#include "CString.h"

// Thrown (by pointer) when a file operation fails, and filled in by
// CFile::Open when a file cannot be opened.
class CFileException : public CException {
  public:
    enum {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };

    explicit CFileException(int cause = none, long osError = -1, const wchar_t* fileName = nullptr);

    // A sentence naming the cause and the file.
    bool GetErrorMessage(wchar_t* message, unsigned maxLength,
                         unsigned* helpContext = nullptr) const override;

    // The cause for a Windows error code.
    static int OsErrorToException(long osError);

    int m_cause;
    long m_lOsError;  // the Windows error code, -1 when there is none
    CString m_strFileName;
};

// Throws a new CFileException (by pointer).
[[noreturn]] void AfxThrowFileException(int cause, long osError = -1,
                                        const wchar_t* fileName = nullptr);
