#include "HostCommandLine.h"

#include <cstdio>
#include <string>

#include "Utf8.h"

namespace {

// Never destroyed: modules may print during static clean-up.
HostCommandLine::Sink& installedSink() {
    static auto* sink = new HostCommandLine::Sink;
    return *sink;
}

// The terminal gets UTF-8 whatever the process locale is; a value that is no
// character shows as U+FFFD.
std::string toUtf8(const std::wstring& text) {
    std::string out;
    if (utf8::encode(text.c_str(), out)) return out;
    std::wstring readable = text;
    for (wchar_t& c : readable) {
        auto value = static_cast<unsigned long>(c);
        if ((value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) c = L'\uFFFD';
    }
    utf8::encode(readable.c_str(), out);
    return out;
}

}  // namespace

void HostCommandLine::setSink(Sink sink) {
    installedSink() = std::move(sink);
}

void HostCommandLine::resetSink() {
    installedSink() = nullptr;
}

void HostCommandLine::write(const std::wstring& text) {
    if (installedSink()) {
        installedSink()(text);
        return;
    }
    std::string bytes = toUtf8(text);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}
