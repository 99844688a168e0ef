/*
 * Reduces Windows error codes to a small set of causes, and causes to sentences that name the
 * file. OsErrorToException does the first step before an exception is built, and GetErrorMessage
 * does the second when the text is asked for. The exception keeps the original code beside the
 * cause, because several codes share one cause.
 */
#include "CFileException.h"

#include "WinError.h"

namespace {

// The sentence for each cause; %s is the file's name.
const wchar_t* causeText(int cause) {
    switch (cause) {
        case CFileException::none:
            return L"No error occurred on %s.";
        case CFileException::fileNotFound:
            return L"%s was not found.";
        case CFileException::badPath:
            return L"%s is not a valid path.";
        case CFileException::tooManyOpenFiles:
            return L"%s could not be opened: too many files are open.";
        case CFileException::accessDenied:
            return L"Access to %s was denied.";
        case CFileException::invalidFile:
            return L"%s is not open.";
        case CFileException::removeCurrentDir:
            return L"%s could not be removed: it is the current folder.";
        case CFileException::directoryFull:
            return L"%s could not be created: the folder is full.";
        case CFileException::badSeek:
            return L"The position in %s could not be set.";
        case CFileException::hardIO:
            return L"A device error occurred on %s.";
        case CFileException::sharingViolation:
            return L"%s is in use.";
        case CFileException::lockViolation:
            return L"A locked part of %s was accessed.";
        case CFileException::diskFull:
            return L"The disk is full: %s could not be written.";
        case CFileException::endOfFile:
            return L"The end of %s was passed.";
        // Covers genericException and any value without a sentence of its own.
        default:
            return L"An unexpected error occurred on %s.";
    }
}

}  // namespace

CFileException::CFileException(int cause, long osError, const wchar_t* fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}

// With accessDenied and the name a.txt the text is "Access to a.txt was denied." It is cut to fit
// maxLength, and the result is false for a null or zero-length buffer.
bool CFileException::GetErrorMessage(wchar_t* message, unsigned maxLength, unsigned*) const {
    CString text;
    text.Format(causeText(m_cause),
                m_strFileName.IsEmpty() ? L"an unnamed file" : m_strFileName.GetString());
    return copyMessage(text, message, maxLength);
}

// The mapping cannot be reversed: a write-protected disk and a folder that is not empty both
// become accessDenied, so only the stored code tells them apart.
int CFileException::OsErrorToException(long osError) {
    switch (osError) {
        case ERROR_SUCCESS:
            return none;
        case ERROR_FILE_NOT_FOUND:
            return fileNotFound;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_CANT_RESOLVE_FILENAME:
            return badPath;
        case ERROR_TOO_MANY_OPEN_FILES:
            return tooManyOpenFiles;
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
        case ERROR_DIR_NOT_EMPTY:
            return accessDenied;
        // CFile passes this code when Write or SetLength is called with no file open, hence the
        // sentence "is not open".
        case ERROR_INVALID_HANDLE:
            return invalidFile;
        case ERROR_CURRENT_DIRECTORY:
            return removeCurrentDir;
        case ERROR_SHARING_VIOLATION:
        case ERROR_BUSY:
            return sharingViolation;
        case ERROR_LOCK_VIOLATION:
            return lockViolation;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
        // Grouped with a full disk, so a length that CFile::SetLength rejects as too large is also
        // reported as diskFull.
        case ERROR_FILE_TOO_LARGE:
            return diskFull;
        case ERROR_IO_DEVICE:
        case ERROR_WRITE_FAULT:
        case ERROR_READ_FAULT:
            return hardIO;
        case ERROR_SEEK:
        case ERROR_NEGATIVE_SEEK:
        case ERROR_SEEK_ON_DEVICE:
            return badSeek;
        case ERROR_HANDLE_EOF:
            return endOfFile;
        // Codes not listed still yield a valid cause; a new case is needed only where a more
        // precise sentence is wanted.
        default:
            return genericException;
    }
}

// Allocates a new object for each throw, unlike the shared memory exception. A handler must catch
// a pointer, as catching by reference to the class would not match.
void AfxThrowFileException(int cause, long osError, const wchar_t* fileName) {
    throw new CFileException(cause, osError, fileName);
}
