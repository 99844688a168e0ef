/*
 * Holds an error code with its optional error object and builds the texts for it only when asked.
 * ErrorMessage takes the system's text for the code, or a made-up one when the system has none,
 * and Description asks the error object. Both results are cached in the object, which owns them
 * along with one reference to the error object until assignment or destruction.
 */
#include <cstdlib>
#include <cwchar>

#include "FaultSites.h"
#include "FormatMessageApi.h"
#include "_com_error.h"

namespace {

// Room for the longest fallback text and its terminator.
constexpr size_t fallbackRoom = 32;
// The neutral language: the user's default.
constexpr DWORD neutralLanguage = 0x0400;

wchar_t* allocateText(size_t characters) {
    if (FaultSites::shouldFail("alloc.com.message")) return nullptr;
    return static_cast<wchar_t*>(std::malloc(characters * sizeof(wchar_t)));
}

// The system's text without a final line feed, and without a carriage return
// directly before it; a text of one character stays as it is.
wchar_t* systemText(HRESULT hr, bool& found) {
    // The system allocates this buffer, so it goes back through LocalFree even when the copy
    // fails; the copy comes from malloc to match the std::free of message_.
    wchar_t* system = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(hr), neutralLanguage, reinterpret_cast<LPWSTR>(&system), 0,
        nullptr);
    // Tells a code without a system text from a failed copy: both return null, but only the first
    // leads to the fallback.
    found = length > 0;
    if (!found) return nullptr;
    size_t kept = length;
    // "No.\r\n" has length 5 and keeps 3; "\r\n" alone keeps 0 and gives an empty text.
    if (kept > 1 && system[kept - 1] == L'\n') {
        --kept;
        if (system[kept - 1] == L'\r') --kept;
    }
    wchar_t* text = allocateText(kept + 1);
    if (text != nullptr) {
        std::wmemcpy(text, system, kept);
        text[kept] = L'\0';
    }
    LocalFree(system);
    return text;
}

wchar_t* fallbackText(HRESULT hr) {
    wchar_t* text = allocateText(fallbackRoom);
    if (text == nullptr) return nullptr;
    // Through 32 bits first, since a negative code widened directly to a 64-bit unsigned long
    // would miss the range below. 0x80040201 gives "IDispatch error #1", 0x80040200 still "Unknown
    // error 0x80040200".
    const auto code = static_cast<unsigned long>(static_cast<std::uint32_t>(hr));
    if (code >= 0x80040201UL && code <= 0x8004FFFFUL)
        std::swprintf(text, fallbackRoom, L"IDispatch error #%d",
                      static_cast<int>(code & 0xFFFF) - 0x200);
    else
        std::swprintf(text, fallbackRoom, L"Unknown error 0x%0lX", code);
    return text;
}

}  // namespace

// Takes over the caller's reference to info, with no AddRef; copies add their own.
_com_error::_com_error(HRESULT hr, IErrorInfo* info) noexcept : hr_(hr), info_(info) {}

_com_error::_com_error(const _com_error& other) noexcept : hr_(other.hr_), info_(other.info_) {
    if (info_ != nullptr) info_->AddRef();
}

_com_error& _com_error::operator=(const _com_error& other) noexcept {
    if (this == &other) return *this;
    // Added before the release below, as both sides may share one object whose last reference
    // would otherwise go.
    if (other.info_ != nullptr) other.info_->AddRef();
    if (info_ != nullptr) info_->Release();
    std::free(message_);
    message_ = nullptr;
    SysFreeString(description_);
    description_ = nullptr;
    described_ = false;
    hr_ = other.hr_;
    info_ = other.info_;
    return *this;
}

_com_error::~_com_error() {
    if (info_ != nullptr) info_->Release();
    std::free(message_);
    SysFreeString(description_);
}

IErrorInfo* _com_error::ErrorInfo() const noexcept {
    if (info_ != nullptr) info_->AddRef();
    return info_;
}

const wchar_t* _com_error::ErrorMessage() const noexcept {
    // A failed allocation leaves message_ null, so the next call tries again.
    if (message_ == nullptr) {
        bool found = false;
        message_ = systemText(hr_, found);
        if (!found) message_ = fallbackText(hr_);
    }
    return message_;
}

const wchar_t* _com_error::Description() const noexcept {
    if (!described_ && info_ != nullptr) {
        // Set before asking, so a failed request is not repeated.
        described_ = true;
        BSTR description = nullptr;
        if (info_->GetDescription(&description) == S_OK)
            description_ = description;
        else
            SysFreeString(description);
    }
    return SysStringLen(description_) > 0 ? description_ : nullptr;
}
