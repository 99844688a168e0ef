/*
 * Looks up message texts by code and copies them out with a length, or fails with zero and a last
 * error. The texts live in one map shared by the whole process, filled from a constant list on
 * first use. SystemMessageTable's methods change or reset that map, and FormatMessageW reads it
 * through SystemMessageTable::text, so a changed text shows up in the next call. Nothing here
 * locks the map: it must not be changed while another thread reads it.
 */
#include "FormatMessageApi.h"

#include <cstdlib>
#include <cwchar>
#include <map>
#include <string>

#include "SystemMessageTable.h"
#include "WinError.h"

namespace {

struct SystemText {
    HRESULT code;
    const wchar_t* text;
};

// The system's texts, as its message table has them.
constexpr SystemText systemTexts[] = {
    {static_cast<HRESULT>(ERROR_SUCCESS), L"The operation completed successfully.\r\n"},
    {static_cast<HRESULT>(ERROR_INVALID_FUNCTION), L"Incorrect function.\r\n"},
    {E_NOTIMPL, L"Not implemented\r\n"},
    {E_NOINTERFACE, L"No such interface supported\r\n"},
    {E_POINTER, L"Invalid pointer\r\n"},
    {E_FAIL, L"Unspecified error\r\n"},
    {E_OUTOFMEMORY, L"Not enough memory resources are available to complete this operation.\r\n"},
    {E_INVALIDARG, L"The parameter is incorrect.\r\n"},
    {DISP_E_UNKNOWNINTERFACE, L"Unknown interface.\r\n"},
    {DISP_E_MEMBERNOTFOUND, L"Member not found.\r\n"},
    {DISP_E_PARAMNOTFOUND, L"Parameter not found.\r\n"},
    {DISP_E_TYPEMISMATCH, L"Type mismatch.\r\n"},
    {DISP_E_UNKNOWNNAME, L"Unknown name.\r\n"},
    {DISP_E_NONAMEDARGS, L"No named arguments.\r\n"},
    {DISP_E_BADVARTYPE, L"Bad variable type.\r\n"},
    {DISP_E_EXCEPTION, L"Exception occurred.\r\n"},
    {DISP_E_OVERFLOW, L"Out of present range.\r\n"},
    {DISP_E_BADINDEX, L"Invalid index.\r\n"},
    {DISP_E_BADPARAMCOUNT, L"Invalid number of parameters.\r\n"},
    {RPC_E_DISCONNECTED, L"The object invoked has disconnected from its clients.\r\n"},
    {REGDB_E_CLASSNOTREG, L"Class not registered\r\n"},
    {CO_E_NOTINITIALIZED, L"CoInitialize has not been called.\r\n"},
    {CO_E_CLASSSTRING, L"Invalid class string\r\n"},
    {MK_E_UNAVAILABLE, L"Operation unavailable\r\n"},
};

std::map<DWORD, std::wstring> systemTable() {
    std::map<DWORD, std::wstring> table;
    // The cast to unsigned makes the keys match the DWORD ids callers pass: the negative HRESULT
    // E_FAIL is stored under 0x80004005.
    for (const SystemText& entry : systemTexts) table[static_cast<DWORD>(entry.code)] = entry.text;
    return table;
}

// Never destroyed: an error may be described during static clean-up.
std::map<DWORD, std::wstring>& table() {
    static auto* texts = new std::map<DWORD, std::wstring>(systemTable());
    return *texts;
}

// Zero is the failure result of FormatMessageW, so callers can return this call directly.
DWORD fail(DWORD error) {
    SetLastError(error);
    return 0;
}

}  // namespace

void SystemMessageTable::setText(DWORD code, const wchar_t* text) {
    table()[code] = text;
}

void SystemMessageTable::removeText(DWORD code) {
    table().erase(code);
}

void SystemMessageTable::restore() {
    table() = systemTable();
}

// The pointer leads into the map's own string: it holds only until that code is set again or
// removed, or the table is restored. Null means the code has no entry.
const wchar_t* SystemMessageTable::text(DWORD code) {
    auto found = table().find(code);
    return found != table().end() ? found->second.c_str() : nullptr;
}

DWORD FormatMessageW(DWORD flags, const void*, DWORD messageId, DWORD languageId, LPWSTR buffer,
                     DWORD size, va_list*) {
    const DWORD served =
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER;
    // Flags outside the served set are refused rather than ignored, and system lookup must be
    // asked for.
    if ((flags & FORMAT_MESSAGE_FROM_SYSTEM) == 0 || (flags & ~served) != 0 || buffer == nullptr ||
        (languageId != 0 && languageId != LANG_USER_DEFAULT_NEUTRAL))
        return fail(ERROR_INVALID_PARAMETER);
    const wchar_t* text = SystemMessageTable::text(messageId);
    if (text == nullptr) return fail(ERROR_MR_MID_NOT_FOUND);
    const size_t length = std::wcslen(text);
    wchar_t* out = buffer;
    // With this flag, buffer is really the address of a pointer that receives the new block; size
    // is not consulted, and the caller releases the block with LocalFree.
    if ((flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) != 0) {
        out = static_cast<wchar_t*>(std::malloc((length + 1) * sizeof(wchar_t)));
        if (out == nullptr) return fail(ERROR_NOT_ENOUGH_MEMORY);
        *reinterpret_cast<LPWSTR*>(buffer) = out;
    } else if (length + 1 > size) {
        return fail(ERROR_INSUFFICIENT_BUFFER);
    }
    // The terminator is copied but not counted: "Invalid index.\r\n" returns 16 and needs a size
    // of at least 17.
    std::wmemcpy(out, text, length + 1);
    return static_cast<DWORD>(length);
}

// Pairs with the malloc in FormatMessageW; null is accepted, and the null result means success.
HLOCAL LocalFree(HLOCAL memory) {
    std::free(memory);
    return nullptr;
}
