#pragma once

#include "CFileException.h"
#include "CObject.h"
#include "CString.h"

// The class library's unbuffered binary file, on the system's file handles.
// Failures of Write, SetLength, Close, Rename and Remove are thrown as
// CFileException*; Open reports its own by its result. The system error of a
// failure is the Windows error code.
//
// The sharing modes go to the system (shareCompat as shareExclusive), the
// type flags change nothing (bytes are written as given), and the file is
// never inherited by programs the process starts.
class CFile : public CObject {
  public:
    enum OpenFlags : unsigned {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000
    };

    CFile() = default;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    // Closes the file if it is still open, ignoring any failure.
    ~CFile() override;

    // Opens fileName, closing (quietly) a file this object still has open.
    // modeCreate creates a missing file and, without modeNoTruncate, empties
    // an existing one; without modeCreate the file must exist. A folder is not
    // a file. On failure returns false and, when error is given, sets its
    // cause, system error and file name.
    bool Open(const wchar_t* fileName, unsigned openFlags, CFileException* error = nullptr);

    // Writes count bytes at the current position.
    void Write(const void* buffer, unsigned count);
    // Cuts or extends (with zero bytes) the file to newLength bytes, and moves
    // the position there.
    void SetLength(unsigned long long newLength);
    // Closes the file; the file is closed even when the close reports a
    // failure. Does nothing when no file is open.
    void Close();
    // Closes the file ignoring any failure.
    void Abort();

    bool IsOpen() const { return handle_ != nullptr; }
    const CString& GetFilePath() const { return path_; }

    // Gives oldName the name newName, which must be free: a file that has it
    // stays, and the rename fails.
    static void Rename(const wchar_t* oldName, const wchar_t* newName);
    // Deletes the file fileName (not a folder).
    static void Remove(const wchar_t* fileName);

  private:
    [[noreturn]] void throwError(long osError) const;

    void* handle_ = nullptr;  // the system's handle, null when no file is open
    CString path_;
};
