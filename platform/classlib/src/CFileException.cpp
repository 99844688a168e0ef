#include "CFileException.h"

#include <cerrno>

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
        default:
            return L"An unexpected error occurred on %s.";
    }
}

}  // namespace

CFileException::CFileException(int cause, long osError, const wchar_t* fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}

bool CFileException::GetErrorMessage(wchar_t* message, unsigned maxLength, unsigned*) const {
    CString text;
    text.Format(causeText(m_cause),
                m_strFileName.IsEmpty() ? L"an unnamed file" : m_strFileName.GetString());
    return copyMessage(text, message, maxLength);
}

int CFileException::ErrnoToException(int errnoValue) {
    switch (errnoValue) {
        case 0:
            return none;
        case ENOENT:
            return fileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
        case EILSEQ:
            return badPath;
        case EMFILE:
        case ENFILE:
            return tooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS:
        case ENOTEMPTY:
            return accessDenied;
        case EBADF:
            return invalidFile;
        case EBUSY:
        case ETXTBSY:
            return sharingViolation;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return diskFull;
        case EIO:
            return hardIO;
        case ESPIPE:
            return badSeek;
        default:
            return genericException;
    }
}

void AfxThrowFileException(int cause, long osError, const wchar_t* fileName) {
    throw new CFileException(cause, osError, fileName);
}
