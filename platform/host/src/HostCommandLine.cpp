#include "HostCommandLine.h"

#include <cstdio>
#include <string>

namespace {

HostCommandLine::Sink& installedSink() {
    static HostCommandLine::Sink sink;
    return sink;
}

void appendUtf8(std::string& out, unsigned long c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The terminal gets UTF-8 whatever the process locale is.
std::string toUtf8(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text) appendUtf8(out, static_cast<unsigned long>(c));
    return out;
}

}  // namespace

void HostCommandLine::setSink(Sink sink) { installedSink() = std::move(sink); }

void HostCommandLine::resetSink() { installedSink() = nullptr; }

void HostCommandLine::write(const std::wstring& text) {
    if (installedSink()) {
        installedSink()(text);
        return;
    }
    std::string bytes = toUtf8(text);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}
