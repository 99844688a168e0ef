#pragma once

#include <functional>
#include <string>

// Where acutPrintf's text goes: standard output (UTF-8) unless a test installs
// a sink of its own.
class HostCommandLine {
  public:
    using Sink = std::function<void(const std::wstring&)>;

    static void setSink(Sink sink);
    static void resetSink();
    static void write(const std::wstring& text);
};
