#pragma once

#include <string>

#include "AcRx.h"

// Loads a module as the host does: maps the shared library (so that its static
// initialisation runs), checks its interface version, and sends kInitAppMsg to
// its entry point; unloading sends kUnloadAppMsg and, when the module agrees,
// unmaps it (so that its static clean-up runs).
class HostModuleLoader {
  public:
    HostModuleLoader() = default;
    HostModuleLoader(const HostModuleLoader&) = delete;
    HostModuleLoader& operator=(const HostModuleLoader&) = delete;
    // Unloads a module still loaded.
    ~HostModuleLoader();

    // False, with error() telling why, when the library cannot be mapped, lacks
    // an entry point, speaks another version, or refuses kInitAppMsg.
    bool load(const std::wstring& path);
    // False when nothing is loaded or the module refuses kUnloadAppMsg (it
    // then stays mapped).
    bool unload();

    // Sends any message to the loaded module's entry point; kRetError when
    // nothing is loaded.
    AcRx::AppRetCode send(AcRx::AppMsgCode message);

    // The address of what the loaded module exports under that (decorated)
    // name, or null when nothing is loaded or it exports no such name.
    void* symbol(const char* name) const;

    bool isLoaded() const { return library_ != nullptr; }
    // The identifier the host passes to the module with every message.
    void* appPacket() { return &packet_; }
    const std::string& error() const { return error_; }

  private:
    using EntryPoint = AcRx::AppRetCode (*)(AcRx::AppMsgCode, void*);

    bool fail(const std::string& why);
    void unmap();

    void* library_ = nullptr;  // the module handle of the mapped library
    EntryPoint entryPoint_ = nullptr;
    int packet_ = 0;  // only its address matters
    std::string error_;
};
